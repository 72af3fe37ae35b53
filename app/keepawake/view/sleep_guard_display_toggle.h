// The panel's "keep the display awake too" toggle: a sun and a short label on a 22-high rounded
// tile, lit in the accent while the display is kept awake under an active hold. With neither the
// lock nor a credit it is disabled and drawn at opacity 0.38, still showing the stored option.
#pragma once

#include <QWidget>

class PowerHoldCoordinator;

class SleepGuardDisplayToggle : public QWidget {
  Q_OBJECT
 public:
  explicit SleepGuardDisplayToggle(PowerHoldCoordinator& powerHold, QWidget* parent = nullptr);

  void refresh();
  QString shownSymbol() const;
  double drawnOpacity() const { return isEnabled() ? 1.0 : 0.38; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PowerHoldCoordinator& powerHold_;
};
