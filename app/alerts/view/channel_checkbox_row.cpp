#include "alerts/view/channel_checkbox_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

ChannelCheckboxRow::ChannelCheckboxRow(const QString& titleKey, const std::optional<QString>& helpKey, bool withTest,
                                       QWidget* parent)
    : QWidget(parent), title_(localized(titleKey)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  box_ = new QCheckBox(title_, this);
  box_->setFont(DisplayFonts::system(12));
  connect(box_, &QCheckBox::clicked, this, [this](bool on) {
    // The model decides what the box shows: back to the old state until it answers.
    box_->setChecked(!on);
    if (onToggle) onToggle(on);
  });
  line->addWidget(box_);
  if (withTest) {
    line->addStretch(1);
    test_ = new QPushButton(this);
    styleTextButton(test_);
    connect(test_, &QPushButton::clicked, this, [this] { if (onTest) onTest(); });
    line->addWidget(test_);
    paintTest();
  }
  column->addLayout(line);
  if (!helpKey) return;
  help_ = PlainLabel::create(this, DisplayFonts::system(9.5));
  help_->setText(localized(*helpKey));
  help_->setWordWrap(true);
  help_->setContentsMargins(20, 0, 0, 0);
  PlainLabel::setTextColor(help_, Theme::Colors::textTertiary());
  column->addWidget(help_);
}

void ChannelCheckboxRow::styleTextButton(QPushButton* button) {
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(DisplayFonts::system(10.5));
  PlainLabel::setTextColor(button, Theme::Colors::accent());
  QPalette palette = button->palette();
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, Theme::Colors::textTertiary());
  button->setPalette(palette);
}

void ChannelCheckboxRow::setOn(bool on) { box_->setChecked(on); }

bool ChannelCheckboxRow::isOn() const { return box_->isChecked(); }

void ChannelCheckboxRow::setWaiting(bool waiting) {
  box_->setEnabled(!waiting);
  box_->setText(waiting ? localized(QStringLiteral("Megaphone Testing")) : title_);
}

void ChannelCheckboxRow::setTestEnabled(bool enabled) {
  testEnabled_ = enabled;
  paintTest();
}

void ChannelCheckboxRow::setTesting(bool testing) {
  testing_ = testing;
  paintTest();
}

void ChannelCheckboxRow::paintTest() {
  if (!test_) return;
  test_->setText(localized(testing_ ? QStringLiteral("Megaphone Testing") : QStringLiteral("Megaphone Test Button")));
  test_->setEnabled(testEnabled_ && !testing_);
}
