#include "settings/view/onboarding/wizard_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/onboarding/wizard_flow.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/wizard_progress.h"
#include "settings/view/settings_style.h"

WizardFrame::WizardFrame(WizardFlow& flow, WizardStepParts parts, QWidget* parent)
    : QWidget(parent), flow_(flow), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("wizardFrame"));
  parts_.flow = &flow_;
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildProgress());
  column->addWidget(SettingsStyle::divider(this));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("wizardScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  // Not a Tab stop of its own: the step's controls are, and a frame around the whole page would
  // show nothing the keyboard can use.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette surface = scroll_->palette();
  surface.setColor(QPalette::Window, Theme::Colors::background());
  scroll_->setPalette(surface);
  scroll_->viewport()->setPalette(surface);
  column->addWidget(scroll_, 1);
  column->addWidget(SettingsStyle::divider(this));
  column->addWidget(buildFooter());
  connect(&flow_, &WizardFlow::stepChanged, this, &WizardFrame::rebuild);
  connect(&flow_, &WizardFlow::termsAcceptedChanged, this, &WizardFrame::refreshFooter);
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, this, &WizardFrame::rebuild);
  rebuild();
}

QWidget* WizardFrame::buildProgress() {
  auto* block = new QWidget(this);
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(24, 16, 24, 12);
  layout->setSpacing(8);
  progress_ = new WizardProgress(flow_, block);
  layout->addWidget(progress_);
  QFont font = DisplayFonts::system(DisplayFonts::TextStyle::caption2);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  caption_ = SettingsStyle::label({}, font, Theme::Colors::textTertiary, block);
  caption_->setObjectName(QStringLiteral("wizardCaption"));
  layout->addWidget(caption_);
  return block;
}

QWidget* WizardFrame::buildFooter() {
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(8);
  const auto plain = [footer](const QString& name) {
    auto* button = new QPushButton(footer);
    button->setObjectName(name);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 4px 8px; }")
                              .arg(Theme::Colors::textSecondary().name()));
    return button;
  };
  back_ = plain(QStringLiteral("wizardBack"));
  skip_ = plain(QStringLiteral("wizardSkip"));
  primary_ = new QPushButton(footer);
  primary_->setObjectName(QStringLiteral("wizardPrimary"));
  primary_->setFont(DisplayFonts::system(13, QFont::DemiBold));
  primary_->setDefault(true);
  SettingsStyle::tintProminent(primary_);
  // Disabled (the terms step before the terms are accepted), it reads as such.
  QPalette held = primary_->palette();
  held.setColor(QPalette::Disabled, QPalette::Button, Theme::Colors::surface());
  held.setColor(QPalette::Disabled, QPalette::ButtonText, Theme::Colors::textTertiary());
  primary_->setPalette(held);
  row->addWidget(back_);
  row->addStretch(1);
  row->addWidget(skip_);
  row->addWidget(primary_);
  connect(back_, &QPushButton::clicked, &flow_, &WizardFlow::back);
  connect(skip_, &QPushButton::clicked, &flow_, &WizardFlow::advance);
  connect(primary_, &QPushButton::clicked, this, &WizardFrame::pressPrimary);
  return footer;
}

// Every text is looked up again and the step's content is made anew; the step itself stays.
void WizardFrame::rebuild() {
  const QString counted = localizedFormat(QStringLiteral("Wizard Progress"),
                                          {QString::number(flow_.step() + 1), QString::number(WizardFlow::kTotal)});
  caption_->setText((counted + QStringLiteral("  \u00B7  ") + localized(flow_.nameKey())).toUpper());
  back_->setText(localized(QStringLiteral("Back")));
  skip_->setText(localized(QStringLiteral("Skip")));
  if (content_) content_->deleteLater();
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("wizardContent"));
  holder->setPalette(scroll_->palette());
  holder->setAutoFillBackground(true);
  auto* padding = new QVBoxLayout(holder);
  padding->setContentsMargins(24, 16, 24, 16);
  padding->addWidget(WizardSteps::build(flow_.step(), parts_, holder));
  padding->addStretch(1);
  scroll_->setWidget(holder);
  content_ = holder;
  refreshFooter();
  progress_->update();
}

void WizardFrame::refreshFooter() {
  back_->setVisible(flow_.showsBack());
  skip_->setVisible(flow_.showsSkip());
  primary_->setText(localized(flow_.primaryKey()));
  primary_->setEnabled(flow_.primaryEnabled());
}

void WizardFrame::pressPrimary() {
  if (flow_.primary() == WizardFlow::Primary::finish && onFinish) onFinish();
}

void WizardFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (parts_.center) parts_.center->refresh();
}

void WizardFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Theme::Colors::background());
}
