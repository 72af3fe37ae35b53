#include "vault/view/vault_sheet_parts.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/theme.h"
#include "kit/widgets/sheet_layout.h"

namespace VaultSheetParts {

QLabel* label(const QString& text, int pointSize, const QColor& color, QWidget* parent) {
  auto* made = new QLabel(text, parent);
  made->setTextFormat(Qt::PlainText);
  made->setWordWrap(true);
  QFont font = made->font();
  font.setPointSize(pointSize);
  made->setFont(font);
  QPalette palette = made->palette();
  palette.setColor(QPalette::WindowText, color);
  made->setPalette(palette);
  return made;
}

QBoxLayout* column(QDialog* sheet) {
  return SheetLayout::rows(sheet, 16);
}

QLabel* title(const QString& text, QWidget* parent) {
  QLabel* label = VaultSheetParts::label(text, 14, Theme::Colors::textPrimary(), parent);
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

QLabel* note(const QString& text, QWidget* parent) { return VaultSheetParts::label(text, 10, Theme::Colors::textTertiary(), parent); }

QWidget* fileRow(const QString& fileName, QWidget* parent) {
  QLabel* label = VaultSheetParts::label(fileName, 10, Theme::Colors::textSecondary(), parent);
  label->setWordWrap(false);
  label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  label->setObjectName(QStringLiteral("fileName"));
  return label;
}

QLineEdit* secureField(const QString& placeholder, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setEchoMode(QLineEdit::Password);
  field->setPlaceholderText(placeholder);
  return field;
}

QLabel* errorLabel(QWidget* parent) {
  QLabel* label = VaultSheetParts::label(QString(), 11, Theme::Colors::deny(), parent);
  label->setObjectName(QStringLiteral("sheetError"));
  label->hide();
  return label;
}

QWidget* warningBox(QWidget* parent, int margin, QHBoxLayout** row) {
  auto* box = new QWidget(parent);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  QColor tint = Theme::Colors::deny();
  tint.setAlphaF(0.12);
  palette.setColor(QPalette::Window, tint);
  box->setPalette(palette);
  *row = new QHBoxLayout(box);
  (*row)->setContentsMargins(margin, margin, margin, margin);
  (*row)->setSpacing(8);
  return box;
}

QBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(confirm);
  confirm->setAutoDefault(false);
  cancel->setAutoDefault(false);
  return row;
}

}  // namespace VaultSheetParts
