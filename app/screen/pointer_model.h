// What the pointer's ring shows, in the chosen screen's own coordinates (top-left origin, points):
// the mode, the pointer's place, the dwell click's progress and the short flash after a click.
// Setters notify only on a real change. Main thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "screen/pointer_mode.h"

class PointerModel : public QObject {
  Q_OBJECT
 public:
  explicit PointerModel(QObject* parent = nullptr) : QObject(parent) {}

  PointerMode mode() const { return mode_; }
  std::optional<QPointF> point() const { return point_; }
  double clickProgress() const { return clickProgress_; }
  bool clicking() const { return clicking_; }
  // The ring is drawn while a click charges or flashes.
  bool ringShown() const { return point_ && (clickProgress_ > 0 || clicking_); }

  void setMode(PointerMode value) { change(mode_, value); }
  void setPoint(std::optional<QPointF> value) { change(point_, value); }
  void setClickProgress(double value) { change(clickProgress_, value); }
  void setClicking(bool value) { change(clicking_, value); }

 Q_SIGNALS:
  void changed();

 private:
  template <typename T>
  void change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
  }

  PointerMode mode_ = PointerMode::off;
  std::optional<QPointF> point_;
  double clickProgress_ = 0;
  bool clicking_ = false;
};
