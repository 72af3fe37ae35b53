// The hover-and-click surface of small plain buttons: the label padded 4 points left and right and
// 3 top and bottom, a rounded highlight while the pointer is over it, the whole padded area
// clickable, and the pointing-hand cursor.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/theme.h"

class NavigatorPointerModifier;

class SuperficieDeClique : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of the label widget.
  SuperficieDeClique(QWidget* label, qreal raio, Theme::DynamicColor realce, QWidget* parent = nullptr);

  bool hover() const { return hover_; }
  qreal raio() const { return raio_; }
  std::function<void()> onClick;

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qreal raio_;
  Theme::DynamicColor realce_;
  bool hover_ = false;
  bool pressed_ = false;
};
