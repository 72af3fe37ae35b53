#include "navigation/view/hairline_divider.h"

#include <QFrame>

#include "kit/theme.h"

QFrame* makeHairlineDivider(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QFrame(parent);
  if (orientation == Qt::Horizontal)
    line->setFixedHeight(1);
  else
    line->setFixedWidth(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Theme::Colors::hairline());
  line->setPalette(palette);
  return line;
}
