// A 2-point accent line along the inside of the panel's edges, nothing in the middle. The panel is
// masked to that frame, so clicks and the screen beneath stay untouched everywhere else.
#pragma once

#include <QWidget>

class SleepGuardLockOverlayView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLineWidth = 2;

  explicit SleepGuardLockOverlayView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};
