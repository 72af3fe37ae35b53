#include "kit/widgets/plain_label.h"

#include <QLabel>
#include <QPalette>

namespace PlainLabel {

QLabel* create(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* create(QWidget* parent, const QFont& font) {
  QLabel* label = create(parent);
  label->setFont(font);
  return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

}  // namespace PlainLabel
