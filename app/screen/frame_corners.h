// The two corners that OK hands drive while frame select frames a region. Each corner moves by its
// hand's displacement, never to the hand, so a hand that returns somewhere else makes no jump; the
// drawn corners follow the held ones smoothly. Points are in the overlay's points (origin top-left).
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "gestures/frame_hand.h"

class FrameCorners {
 public:
  static constexpr qreal alpha = 0.4;  // smoothing of the drawn corners
  static constexpr qreal gain = 1.0;   // factor on hand displacement

  // The OK hands' points on a screen of `size` (x mirrored, y inverted), at most the first two.
  static QList<QPointF> okPoints(const QList<FrameHand>& hands, const QSizeF& size);

  bool established() const { return established_; }
  // One frame's points: places the corners (first frame with two points) or moves them. True when
  // a corner received a point.
  bool update(const QList<QPointF>& points, const QSizeF& size);
  // The rectangle of the drawn corners, once both exist.
  std::optional<QRectF> rect() const;
  // The corners stay; the hands that moved them are forgotten (a returning hand makes no jump).
  void forgetHands() { refA_.reset(), refB_.reset(); }
  void reset() { *this = FrameCorners(); }

 private:
  void place(const QList<QPointF>& points, const QSizeF& size);
  static void move(std::optional<QPointF>& pos, std::optional<QPointF>& ref, const QPointF& q);

  std::optional<QPointF> posA_, posB_, dispA_, dispB_, refA_, refB_;
  bool established_ = false;
};
