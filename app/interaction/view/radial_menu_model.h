// What the radial menu view draws, written by the controller on every tick. A field notifies only
// on a real change: `layersChanged` for what the cached layers show (style, open flag, items,
// hover, confirming, title), `ringsChanged` for the two per-tick fields (gesture point, dwell
// progress), which repaint only the rings. Main thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <optional>

#include "interaction/view/radial_menu_item.h"
#include "kit/widgets/radial_style.h"

class RadialMenuModel : public QObject {
  Q_OBJECT
 public:
  explicit RadialMenuModel(QObject* parent = nullptr) : QObject(parent) {}

  // This platform has no glass material: the menu starts solid.
  RadialStyle style() const { return style_; }
  bool isOpen() const { return isOpen_; }
  const RadialMenuItems& items() const { return items_; }
  std::optional<int> hoveredIndex() const { return hoveredIndex_; }
  double dwellProgress() const { return dwellProgress_; }
  bool isConfirming() const { return isConfirming_; }
  std::optional<QPointF> gesturePoint() const { return gesturePoint_; }
  const QString& title() const { return title_; }

  void setStyle(RadialStyle value) { change(style_, value, false); }
  void setOpen(bool value) { change(isOpen_, value, false); }
  void setItems(const RadialMenuItems& value) { change(items_, value, false); }
  void setHoveredIndex(std::optional<int> value) { change(hoveredIndex_, value, false); }
  void setDwellProgress(double value) { change(dwellProgress_, value, true); }
  void setConfirming(bool value) { change(isConfirming_, value, false); }
  void setGesturePoint(std::optional<QPointF> value) { change(gesturePoint_, value, true); }
  void setTitle(const QString& value) { change(title_, value, false); }

 Q_SIGNALS:
  void layersChanged();
  void ringsChanged();

 private:
  template <typename T>
  void change(T& field, const T& value, bool ring) {
    if (field == value) return;
    field = value;
    if (ring)
      Q_EMIT ringsChanged();
    else
      Q_EMIT layersChanged();
  }

  RadialStyle style_ = RadialStyle::solid;
  bool isOpen_ = false;
  RadialMenuItems items_;
  std::optional<int> hoveredIndex_;
  double dwellProgress_ = 0;
  bool isConfirming_ = false;
  std::optional<QPointF> gesturePoint_;
  QString title_;
};
