// The keep-awake credit's track: base, battery cap beyond 30 minutes (off mains power), fill up to
// the knob, a tick at 30 minutes and the knob. A drag anywhere on it follows the finger in whole
// minutes and sets the credit when it ends; while locked, drags change nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class PowerHoldCoordinator;
class SleepGuard;

class SleepGuardTrack : public QWidget {
  Q_OBJECT
 public:
  SleepGuardTrack(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent = nullptr);

  // Seconds the knob shows: the drag's while dragging, else the credit left.
  int shownSeconds() const;
  std::optional<int> dragSeconds() const { return dragSeconds_; }
  void refresh();
  // The help text at a point of the track (the battery cap has its own).
  QString helpAt(const QPoint& point) const;

  // After the drag value changed (the status row follows it).
  std::function<void()> onDragChanged;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setDragSeconds(std::optional<int> seconds);

  SleepGuard& sleepGuard_;
  PowerHoldCoordinator& powerHold_;
  std::optional<int> dragSeconds_;
  bool dragging_ = false;
};
