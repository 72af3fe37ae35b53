// The embedded monitor's window: a frameless, opaque, always-on-top tool window with rounded
// corners (a mask of radius 14: a web view in a translucent window is unreliable on X11), a
// 32-high header (icon, "Ambrel Monitor", close button) that moves the window with the window
// manager's own move, the content below it, and the resize grip 5 in from the bottom-right
// corner. Closing (the close button, Escape or Ctrl+W) only hides it. It places nothing itself: its controller sets its frame.
// Main thread only.
#pragma once

#include <QWidget>
#include <functional>

class MobileMonitorGrip;
class QToolButton;

class MobileMonitorPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 32;
  static constexpr int kCornerRadius = 14;

  explicit MobileMonitorPanel(QWidget* content, QWidget* parent = nullptr);

  MobileMonitorGrip* grip() const { return grip_; }
  QToolButton* closeButton() const { return close_; }

  std::function<void()> onClose;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* makeHeader();

  MobileMonitorGrip* grip_;
  QToolButton* close_ = nullptr;
};
