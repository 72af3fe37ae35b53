// The full-screen magnifier's own state: the still screenshot under the glass, its pixels per
// point, where the glass and the hold ring are (panel points, origin top-left) and the drawing
// style. Every setter notifies (`changed`) only on a real change. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <optional>

#include "screen/loupe_style.h"

class GlobalLoupeModel : public QObject {
  Q_OBJECT
 public:
  explicit GlobalLoupeModel(QObject* parent = nullptr) : QObject(parent) {}

  const std::optional<QImage>& image() const { return image_; }
  void setImage(const std::optional<QImage>& image) { assign(image_, image); }
  double scale() const { return scale_; }
  void setScale(double value) { assign(scale_, value); }
  QPointF center() const { return center_; }
  void setCenter(QPointF value) { assign(center_, value); }
  bool active() const { return active_; }
  void setActive(bool value) { assign(active_, value); }
  LoupeStyle style() const { return style_; }
  void setStyle(LoupeStyle value) { assign(style_, value); }
  double holdProgress() const { return holdProgress_; }
  void setHoldProgress(double value) { assign(holdProgress_, value); }
  QPointF holdCenter() const { return holdCenter_; }
  void setHoldCenter(QPointF value) { assign(holdCenter_, value); }

 Q_SIGNALS:
  void changed();

 private:
  template <typename T>
  void assign(T& member, const T& value) {
    if (member == value) return;
    member = value;
    Q_EMIT changed();
  }

  std::optional<QImage> image_;
  double scale_ = 2.0;
  QPointF center_;
  bool active_ = false;
  LoupeStyle style_ = LoupeStyle::lens;
  double holdProgress_ = 0;
  QPointF holdCenter_;
};
