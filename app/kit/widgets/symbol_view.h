// One symbol at a fixed size, centred in the view, as a label draws text: headers and badges. Its
// frame is two points wider than the symbol unless given a size of its own.
#pragma once

#include <QWidget>

#include "kit/widgets/paint_color.h"

class SymbolView : public QWidget {
  Q_OBJECT
 public:
  SymbolView(const QString& symbol, qreal size, PaintColor color, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  void setColor(PaintColor color);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  PaintColor color_;
};
