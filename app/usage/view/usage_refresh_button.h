// The usage list's poll-now button: the "arrow.clockwise" symbol in a 16 × 16 frame, or a small
// spinner while a poll runs, when it takes no clicks.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class UsageRefreshButton : public QWidget {
  Q_OBJECT
 public:
  explicit UsageRefreshButton(QWidget* parent = nullptr);

  std::function<void()> onClick;
  void setPolling(bool polling);
  bool polling() const { return polling_; }

  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool polling_ = false;
  bool pressed_ = false;
  int spinnerStep_ = 0;
  QTimer spinner_;
};
