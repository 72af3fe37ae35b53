#include "vault/view/templates/template_panel_parts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/theme.h"
#include "kit/widgets/model_field_parts.h"
#include "kit/widgets/symbols/vault_symbols.h"

namespace TemplatePanelParts {

QLabel* text(const QString& text, int pointSize, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPointSize(pointSize);
  label->setFont(font);
  setColor(label, color);
  return label;
}

void setColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

QLabel* title(const QString& text, QWidget* parent) {
  QLabel* label = TemplatePanelParts::text(text, 11, Theme::Colors::textPrimary(), parent);
  QFont font = label->font();
  font.setWeight(QFont::Medium);
  label->setFont(font);
  return label;
}

QLabel* help(const QString& text, QWidget* parent) {
  return TemplatePanelParts::text(text, 10, Theme::Colors::textTertiary(), parent);
}

QLineEdit* field(const QString& placeholder, QWidget* parent) { return ModelFieldParts::field(placeholder, parent); }

QWidget* warningRow(const QString& label, QPushButton* repair, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* symbol = new QLabel(row);
  symbol->setPixmap(Symbols::vaultIcon(QStringLiteral("exclamationmark.triangle"), 12, Theme::Colors::deny()).pixmap(12));
  layout->addWidget(symbol);
  layout->addWidget(text(label, 11, Theme::Colors::deny(), row), 1);
  if (repair) {
    repair->setParent(row);
    layout->addWidget(repair);
  }
  return row;
}

}  // namespace TemplatePanelParts
