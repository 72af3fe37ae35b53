#include "kit/widgets/confirmation_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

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

// The explanation's frame: no border or ground of its own, so that it reads as part of the sheet,
// and a vertical bar only while its text is taller than the room it is given.
QScrollArea* explanationArea(QWidget* parent, QLabel* body) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setWidget(body);
  area->viewport()->setAutoFillBackground(false);
  body->setAutoFillBackground(false);  // setWidget turns it on
  area->setFocusPolicy(Qt::NoFocus);
  return area;
}

}  // namespace

ConfirmationSheet::ConfirmationSheet(QWidget* parent) : QDialog(parent) {
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  heading_ = confirmationText(this, DisplayFonts::system(13, QFont::DemiBold), Theme::Colors::textPrimary());
  heading_->setObjectName(QStringLiteral("sheetHeading"));
  column->addWidget(heading_);
  body_ = confirmationText(this, DisplayFonts::system(11), Theme::Colors::textSecondary());
  body_->setObjectName(QStringLiteral("sheetBody"));
  bodyArea_ = explanationArea(this, body_);
  bodyArea_->hide();
  column->addWidget(bodyArea_);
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
  fitToText();
}

QString ConfirmationSheet::text() const { return heading_->text(); }

void ConfirmationSheet::setInformativeText(const QString& body) {
  body_->setText(body);
  bodyArea_->setVisible(!body.isEmpty());
  fitToText();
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
  fitToText();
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

// The height the texts need at the sheet's width; the toolkit's own first size measures them at
// the width they would like, which cuts the lines they take at the narrower fixed one. The
// explanation gives up the height that would pass two thirds of the screen's free height (keeping
// three lines) and scrolls; then Tab also reaches it, so that keys can scroll it.
void ConfirmationSheet::fitToText() {
  QLayout* column = layout();
  const QMargins margins = column->contentsMargins();
  const int needed = body_->heightForWidth(width() - margins.left() - margins.right());
  bodyArea_->setFixedHeight(std::max(needed, 0));
  column->invalidate();
  const int whole = column->totalHeightForWidth(width());
  const QScreen* shown = screen();
  const int room = shown ? shown->availableGeometry().height() * 2 / 3 : whole;
  const bool scrolls = bodyArea_->isVisibleTo(this) && whole > room;
  if (scrolls) {
    bodyArea_->setFixedHeight(std::max(needed - (whole - room), 3 * body_->fontMetrics().lineSpacing()));
    column->invalidate();
  }
  bodyArea_->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
  setFixedHeight(column->totalHeightForWidth(width()));
}

// The keyboard starts on the default button, so that Tab moves from it along the row.
void ConfirmationSheet::showEvent(QShowEvent* event) {
  fitToText();  // on the screen it now opens on
  QDialog::showEvent(event);
  if (default_) default_->setFocus(Qt::OtherFocusReason);
}
