#include "settings/view/onboarding/tutorial_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/onboarding/tutorial_tips.h"
#include "settings/view/onboarding/emoji_label.h"
#include "settings/view/settings_style.h"

namespace {

QLabel* tutorialCaption(const QString& text, QWidget* parent) {
  QLabel* label = SettingsStyle::label(text, DisplayFonts::system(12), Theme::Colors::textSecondary, parent);
  label->setWordWrap(true);
  return label;
}

// A card: padding 10, the surface fill and a hairline, the full width of the column.
QBoxLayout* tutorialCard(QBoxLayout* into, QWidget* parent, QBoxLayout* inner) {
  auto* card = new SettingsCard(parent);
  card->setObjectName(QStringLiteral("tutorialCard"));
  inner->setContentsMargins(10, 10, 10, 10);
  card->setLayout(inner);
  into->addWidget(card);
  return inner;
}

void addTip(const TutorialTips::Tip& tip, QBoxLayout* into, QWidget* parent) {
  QBoxLayout* row = tutorialCard(into, parent, new QHBoxLayout);
  row->setSpacing(12);
  row->addWidget(new EmojiLabel(tip.symbol, DisplayFonts::styleSize(DisplayFonts::TextStyle::title3) + 2, 38, parent), 0,
                 Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(SettingsStyle::label(localized(tip.titleKey), DisplayFonts::serifSemibold(15), Theme::Colors::textPrimary, parent));
  QLabel* detail = SettingsStyle::label(localized(tip.detailKey), DisplayFonts::system(12.5), Theme::Colors::textSecondary, parent);
  detail->setObjectName(QStringLiteral("tipDetail"));
  detail->setWordWrap(true);
  words->addWidget(detail);
  row->addLayout(words, 1);
}

void addCommand(const TutorialTips::Command& command, QBoxLayout* into, QWidget* parent) {
  QBoxLayout* column = tutorialCard(into, parent, new QVBoxLayout);
  column->setSpacing(6);
  QLabel* spoken = SettingsStyle::label(command.command, DisplayFonts::monospaced(DisplayFonts::TextStyle::callout, QFont::Medium),
                                        Theme::Colors::accent, parent);
  spoken->setObjectName(QStringLiteral("spokenCommand"));
  spoken->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 4px 8px; }")
                            .arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
  column->addWidget(spoken, 0, Qt::AlignLeft);
  QLabel* detail = SettingsStyle::label(localized(command.detailKey), DisplayFonts::system(12.5), Theme::Colors::textSecondary, parent);
  detail->setWordWrap(true);
  column->addWidget(detail);
}

QLabel* tutorialSectionTitle(const QString& key, QWidget* parent) {
  QLabel* title = SettingsStyle::label(localized(key), DisplayFonts::serifSemibold(15), Theme::Colors::textPrimary, parent);
  title->setObjectName(QStringLiteral("tutorialSection"));
  return title;
}

// A scrolling tab whose column starts with the header; `fill` adds the sections.
QWidget* tutorialTab(const QString& titleKey, const QString& captionKey, const std::function<void(QVBoxLayout*, QWidget*)>& fill) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  auto* header = new QVBoxLayout;
  header->setSpacing(4);
  header->addWidget(SettingsStyle::label(localized(titleKey), DisplayFonts::serifBold(20), Theme::Colors::textPrimary, page));
  header->addWidget(tutorialCaption(localized(captionKey), page));
  column->addLayout(header);
  fill(column, page);
  column->addStretch(1);
  scroll->setWidget(page);
  return scroll;
}

QVBoxLayout* tutorialSection(const QString& titleKey, QVBoxLayout* column, QWidget* page) {
  auto* group = new QVBoxLayout;
  group->setSpacing(8);
  group->addWidget(tutorialSectionTitle(titleKey, page));
  column->addLayout(group);
  return group;
}

QWidget* gesturesTab() {
  return tutorialTab(QStringLiteral("Gestures"), QStringLiteral("Gestures description"), [](QVBoxLayout* column, QWidget* page) {
    for (const TutorialTips::Section& part : TutorialTips::gestureSections()) {
      QVBoxLayout* group = tutorialSection(part.titleKey, column, page);
      for (const TutorialTips::Tip& tip : part.tips) addTip(tip, group, page);
    }
  });
}

QWidget* voiceTab() {
  return tutorialTab(QStringLiteral("Voice Commands"), QStringLiteral("Voice prefix explanation"), [](QVBoxLayout* column, QWidget* page) {
    QVBoxLayout* commands = tutorialSection(QStringLiteral("Commands"), column, page);
    for (const TutorialTips::Command& command : TutorialTips::voiceCommands()) addCommand(command, commands, page);
    commands->addWidget(tutorialCaption(localized(QStringLiteral("Ambrel prefix guide")), page));
    const TutorialTips::Section& waves = TutorialTips::voiceWaves();
    QVBoxLayout* group = tutorialSection(waves.titleKey, column, page);
    for (const TutorialTips::Tip& tip : waves.tips) addTip(tip, group, page);
  });
}

}  // namespace

TutorialView::TutorialView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tutorialView"));
  setFixedSize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(gesturesTab(), localized(QStringLiteral("Gestures")));
  tabs_->addTab(voiceTab(), localized(QStringLiteral("Voice")));
  tabs_->setCurrentIndex(0);
  layout->addWidget(tabs_);
}

void TutorialView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Theme::Colors::background());
}
