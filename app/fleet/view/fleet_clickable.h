// The base of the fleet monitor's clickable pieces (lamps, rows, links, switches): it follows the
// pointer's hover, shows the pointing hand through the shared cursor stack while the pointer is
// inside, and calls onTap once per click released inside it. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

class FleetClickable : public QWidget {
  Q_OBJECT
 public:
  explicit FleetClickable(QWidget* parent = nullptr);

  std::function<void()> onTap;
  bool hovered() const { return hover_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool hover_ = false;
  bool pressed_ = false;
};
