// The panel's status line, 220 wide: a dot, the status text and, while a credit runs, its mm:ss
// countdown. When every way the system offers refused the hold, the text says so in the deny
// colour and no countdown shows. Its help says what holds the machine awake, or that a wanted
// assertion is not held.
#pragma once

#include <QWidget>

class PowerHoldCoordinator;
class SleepGuard;

class SleepGuardStatusRow : public QWidget {
  Q_OBJECT
 public:
  SleepGuardStatusRow(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent = nullptr);

  // The texts for `shownSeconds` (the drag's value or the credit left).
  void refresh(int shownSeconds, bool dragging);
  const QString& statusText() const { return statusText_; }
  // Empty when no countdown shows.
  const QString& countdownText() const { return countdownText_; }
  bool showsRefusal() const { return refused_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SleepGuard& sleepGuard_;
  PowerHoldCoordinator& powerHold_;
  QString heldByText() const;

  QString statusText_;
  QString countdownText_;
  bool refused_ = false;
};
