// One symbol at a fixed size in a theme colour, as a label draws text: headers and badges.
#pragma once

#include <QWidget>

#include "kit/theme.h"

class SymbolView : public QWidget {
  Q_OBJECT
 public:
  SymbolView(const QString& symbol, qreal size, Theme::DynamicColor color, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  Theme::DynamicColor color_;
};
