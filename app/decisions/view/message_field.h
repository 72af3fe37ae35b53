// The one look of the prompt's single-line text fields: frameless on the row's own rounded box,
// the callout font, and focus only on a click, since the panel must not take focus when shown.
#pragma once

#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace MessageField {

// Styles `field`, puts it inside `box` with the box's padding, and returns the box's layout.
inline QHBoxLayout* place(QLineEdit* field, QWidget* box, const QString& placeholder, const QFont& font) {
  auto* inner = new QHBoxLayout(box);
  inner->setContentsMargins(12, 8, 12, 8);
  inner->addWidget(field);
  field->setFrame(false);
  field->setPlaceholderText(placeholder);
  field->setFont(font);
  field->setFocusPolicy(Qt::ClickFocus);
  field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  return inner;
}

}  // namespace MessageField
