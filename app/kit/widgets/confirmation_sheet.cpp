#include "kit/widgets/confirmation_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"

namespace {

QLabel* confirmationText(QWidget* parent, const QFont& font, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, font);
  label->setWordWrap(true);
  PlainLabel::setTextColor(label, color);
  return label;
}

}  // namespace

ConfirmationSheet::ConfirmationSheet(QWidget* parent) : QDialog(parent) {
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  heading_ = confirmationText(this, DisplayFonts::system(13, QFont::DemiBold), Theme::Colors::textPrimary());
  heading_->setObjectName(QStringLiteral("sheetHeading"));
  column->addWidget(heading_);
  body_ = confirmationText(this, DisplayFonts::system(11), Theme::Colors::textSecondary());
  body_->setObjectName(QStringLiteral("sheetBody"));
  body_->hide();
  column->addWidget(body_);
  auto* row = new QHBoxLayout;
  leading_ = new QHBoxLayout;
  trailing_ = new QHBoxLayout;
  row->addLayout(leading_);
  row->addStretch(1);
  row->addLayout(trailing_);
  column->addSpacing(4);
  column->addLayout(row);
}

ConfirmationSheet* ConfirmationSheet::question(QWidget* parent, const QString& heading, const QString& body) {
  auto* sheet = new ConfirmationSheet(parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setText(heading);
  sheet->setInformativeText(body);
  return sheet;
}

void ConfirmationSheet::setText(const QString& heading) {
  heading_->setText(heading);
  setWindowTitle(heading);
}

QString ConfirmationSheet::text() const { return heading_->text(); }

void ConfirmationSheet::setInformativeText(const QString& body) {
  body_->setText(body);
  body_->setVisible(!body.isEmpty());
}

QString ConfirmationSheet::informativeText() const { return body_->text(); }

QPushButton* ConfirmationSheet::addButton(const QString& text, Role role) {
  auto* button = new QPushButton(text, this);
  button->setFont(DisplayFonts::system(11));
  // Return presses the focused button, else the default one.
  button->setAutoDefault(true);
  if (role == Role::reject) {
    button->setFlat(true);
    PlainLabel::setTextColor(button, Theme::Colors::textTertiary());
    leading_->addWidget(button);
  } else {
    if (role == Role::destructive) PlainLabel::setTextColor(button, Theme::Colors::deny());
    trailing_->addWidget(button);
  }
  buttons_.append(button);
  roles_.insert(button, role);
  connect(button, &QPushButton::clicked, this, [this, button] { press(button); });
  return button;
}

ConfirmationSheet::Role ConfirmationSheet::buttonRole(QAbstractButton* button) const {
  return roles_.value(button, Role::reject);
}

void ConfirmationSheet::setDefaultButton(QPushButton* button) {
  if (default_) default_->setDefault(false);
  default_ = button;
  if (default_) default_->setDefault(true);
}

void ConfirmationSheet::setEscapeButton(QAbstractButton* button) { escape_ = button; }

QAbstractButton* ConfirmationSheet::escapeButton() const {
  if (escape_) return escape_;
  for (QPushButton* button : buttons_)
    if (roles_.value(button) == Role::reject) return button;
  return nullptr;
}

void ConfirmationSheet::press(QPushButton* button) {
  clicked_ = button;
  Q_EMIT buttonClicked(button);
  done(roles_.value(button) == Role::reject ? QDialog::Rejected : QDialog::Accepted);
}

// Escape and the window's close press the escape button, so that its answer is the one given.
void ConfirmationSheet::reject() {
  if (auto* escape = qobject_cast<QPushButton*>(escapeButton()); escape && isVisible()) {
    press(escape);
    return;
  }
  QDialog::reject();
}

// The keyboard starts on the default button, so that Tab moves from it along the row.
void ConfirmationSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (default_) default_->setFocus(Qt::OtherFocusReason);
}
