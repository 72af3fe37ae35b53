// The embedded monitor panel's header strip: the allow-green gradient behind the icon, the title
// and the close button, a dark line along its bottom edge; a press on it starts the window
// manager's move of the window. Main thread only.
#pragma once

#include <QWidget>

class MobileMonitorHeader : public QWidget {
  Q_OBJECT
 public:
  explicit MobileMonitorHeader(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};
