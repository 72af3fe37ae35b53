// A flat button showing one symbol in a colour of its own (the header's favourite star).
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardSymbolButton : public QWidget {
  Q_OBJECT
 public:
  CardSymbolButton(qreal symbolSize, QWidget* parent = nullptr);

  void setSymbol(const QString& symbol, const QColor& color, const QString& help);
  const QString& symbol() const { return symbol_; }
  const QColor& color() const { return color_; }

  std::function<void()> onClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  qreal symbolSize_;
  QString symbol_;
  QColor color_;
  ClickPress click_;
};
