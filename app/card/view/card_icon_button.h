// The card's window-control and rename button: one symbol at 10 points in a 15 × 15 box padded
// by 4, on a radius-6 fill while hovered. Its colours follow the enclosing card's chrome; a
// destructive button turns to the deny colour only while hovered.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardIconButton : public QWidget {
  Q_OBJECT
 public:
  CardIconButton(const QString& icon, const QString& help, bool destructive, QWidget* parent = nullptr);

  const QString& icon() const { return icon_; }
  void setIcon(const QString& icon);
  bool destructive() const { return destructive_; }
  bool hovering() const { return hovering_; }
  // The colours the button paints now.
  QColor foreground() const;
  QColor background() const;

  std::function<void()> onClick;

  QSize sizeHint() const override { return {23, 23}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QString icon_;
  bool destructive_;
  bool hovering_ = false;
  ClickPress click_;
};
