// A bar button of the card: one symbol in the card chrome's tertiary tone (its primary tone while
// hovered), dimmed and deaf while disabled, with a help text.
//
// Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardBarIconButton : public QWidget {
  Q_OBJECT
 public:
  CardBarIconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  std::function<void()> onClick;

  QSize sizeHint() const override { return {18, 18}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QString symbol_;
  bool hovering_ = false;
  ClickPress click_;
};
