// The session float's size and opacity, shared by its controller and its view, and the frame
// arithmetic of its grip and its size reset. Frames are in bottom-left global coordinates (y
// upward), so a frame's top edge is its larger y (QRectF's bottom()). Main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <optional>

class SessionFloatLayout : public QObject {
  Q_OBJECT
 public:
  static constexpr QSizeF kCardSize{500, 356};
  static constexpr QSizeF kMinimumSize{380, 260};
  // The grip's upper limit when no screen is known.
  static constexpr QSizeF kFallbackMaximumSize{1600, 900};
  static constexpr double kMinimumOpacity = 0.4;
  static constexpr double kMaximumOpacity = 1.0;
  // What a maximised float leaves free on every side of its visible area.
  static constexpr qreal kMaximizeInset = 12;

  explicit SessionFloatLayout(QObject* parent = nullptr) : QObject(parent) {}

  QSizeF cardSize() const { return cardSize_; }
  double opacity() const { return opacity_; }
  // Each notifies only when the value changes.
  void setCardSize(const QSizeF& size);
  void setOpacity(double opacity);

  static double clampedOpacity(double opacity);
  // The frame after a grip drag from mouse `start` over `startFrame` to mouse `now`: the size grows
  // right and down with the mouse, kept between kMinimumSize and `maximum`, and the top-left corner
  // stays where it was (the grip is the bottom-right corner).
  static QRectF dragged(const QRectF& startFrame, const QPointF& start, const QPointF& now, const QSizeF& maximum);
  // kCardSize with `frame`'s top-left corner kept, then moved inside `area` when one is known.
  static QRectF reset(const QRectF& frame, const std::optional<QRectF>& area);
  // `area` less kMaximizeInset on every side.
  static QRectF maximized(const QRectF& area);

 Q_SIGNALS:
  void cardSizeChanged(QSizeF size);
  void opacityChanged(double opacity);

 private:
  QSizeF cardSize_ = kCardSize;
  double opacity_ = 1.0;
};
