#include "kit/widgets/model_field_parts.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"

namespace ModelFieldParts {

QLabel* title(const QString& text, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPointSize(11);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  label->setFixedWidth(width);
  return label;
}

QLineEdit* field(const QString& placeholder, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(placeholder);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(11);
  edit->setFont(mono);
  return edit;
}

QToolButton* listButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(Symbols::vaultIcon(QStringLiteral("list.bullet"), 14, Theme::Colors::textSecondary()));
  button->setAutoRaise(true);
  button->setFixedWidth(24);
  button->setPopupMode(QToolButton::InstantPopup);
  return button;
}

}  // namespace ModelFieldParts
