// A painted widget whose whole rectangle is one tap target: a left press released inside runs
// `onClick`. While disabled it takes no taps (the view disables rows while the hook is gone).
#pragma once

#include <QWidget>
#include <functional>

class TapWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TapWidget(QWidget* parent = nullptr);

  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};
