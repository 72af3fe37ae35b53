#include "kit/widgets/hairline_divider.h"

#include <QFrame>
#include <QPalette>

#include "kit/theme.h"

namespace HairlineDivider {

QFrame* make(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QFrame(parent);
  if (orientation == Qt::Vertical) line->setFixedWidth(1);
  else line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Theme::Colors::hairline());
  line->setPalette(palette);
  return line;
}

}  // namespace HairlineDivider
