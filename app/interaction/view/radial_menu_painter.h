// The drawing of the radial menu's layers in the ring square (origin at its top left, centre at
// (235, 235)): the wedges and hub disc, the hover tint, the labels, the hub's title and hint, the
// dwell ring and the ring that follows the hand. Texts and the hand's ring carry a soft black
// shadow; they are drawn once with it into small images kept by content, so repainting a layer
// whose texts did not change costs image copies only.
#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "kit/widgets/soft_shadow.h"
#include "interaction/view/radial_menu_item.h"

class QPainter;

class RadialMenuPainter {
 public:
  static constexpr double kCentre = 235;
  static constexpr double kLabelRadius = 150;
  static constexpr double kPushOut = 10;
  static constexpr double kHubDiameter = 152;
  static constexpr double kGestureRingSide = 34;
  static constexpr double kDwellRingSide = 62;
  static constexpr double kLabelWidth = 62;
  static constexpr double kHubTextWidth = 104;
  static constexpr double kHubTextDrop = 39;
  static constexpr double kMascotHeight = 96;
  static constexpr double kMascotRise = 18;

  // Cyan, blue, indigo, teal, mint, purple, pink, orange; `index` taken mod 8.
  static QColor paletteColor(int index);
  static QPointF ringCentre() { return {kCentre, kCentre}; }
  // `length` along `degrees` (clockwise from the x axis).
  static QPointF direction(double degrees, double length);
  // Where the dwell ring sits for the hovered wedge: at its pushed-out label.
  static QPointF dwellRingCentre(int hovered, int count);
  // The box the mascot is fitted into.
  static QRectF mascotBox();

  // `hover` holds each wedge's hover amount (0 resting, 1 hovered and pushed out).
  void paintBase(QPainter& p, int count) const;
  void paintHighlight(QPainter& p, int count, const std::vector<double>& hover) const;
  void paintLabels(QPainter& p, const RadialMenuItems& items, const std::vector<double>& hover, qreal ratio);
  // The hub's title and hint are laid out (with their shadow) when they change; painting them
  // is one image copy.
  void setHubText(const QString& title, const QString& hint, qreal ratio);
  void paintHubText(QPainter& p) const;
  void paintDwellRing(QPainter& p, int hovered, int count, double progress) const;
  // The hand's ring at `at`, orange when `outside` the wedges.
  void paintGestureRing(QPainter& p, QPointF at, bool outside, qreal ratio);

 private:
  const SoftShadow& labelImage(const RadialMenuItem& item, qreal ratio);

  QHash<QString, SoftShadow> labels_;  // by title and symbol
  QString hubKey_;
  SoftShadow hub_;
  SoftShadow gestureRings_[2];  // inside, outside
};
