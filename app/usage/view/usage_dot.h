// A filled circle of a fixed diameter: the quota card's status dot and the burn strip's dot.
#pragma once

#include <QColor>
#include <QWidget>

class UsageDot : public QWidget {
  Q_OBJECT
 public:
  UsageDot(int diameter, QColor color, QWidget* parent = nullptr);

  QColor color() const { return color_; }
  void setColor(QColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};
