// The keep-awake control of the cockpit header: the status line over a row with the credit's
// track, the lock button (unlimited keep-awake) and the display toggle. It reads the guard and the
// coordinator and calls them; while a credit runs it refreshes every second.
#pragma once

#include <QTimer>
#include <QWidget>

class IconButton;
class PowerHoldCoordinator;
class SleepGuard;
class SleepGuardDisplayToggle;
class SleepGuardStatusRow;
class SleepGuardTrack;

class SleepGuardPanel : public QWidget {
  Q_OBJECT
 public:
  SleepGuardPanel(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent = nullptr);

  SleepGuardStatusRow* statusRow() const { return statusRow_; }
  SleepGuardTrack* track() const { return track_; }
  IconButton* lockButton() const { return lockButton_; }
  SleepGuardDisplayToggle* displayToggle() const { return displayToggle_; }

  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  SleepGuard& sleepGuard_;
  PowerHoldCoordinator& powerHold_;
  SleepGuardStatusRow* statusRow_ = nullptr;
  SleepGuardTrack* track_ = nullptr;
  IconButton* lockButton_ = nullptr;
  SleepGuardDisplayToggle* displayToggle_ = nullptr;
  QTimer countdownTimer_;
};
