// The tutorial and done steps.
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/view/onboarding/wizard_blocks.h"
#include "settings/view/onboarding/wizard_steps.h"
#include "settings/view/settings_style.h"

namespace WizardSteps {

namespace {

// The done step's badge: a check mark on a pale circle of the allow colour.
class DoneBadge : public QWidget {
 public:
  explicit DoneBadge(QWidget* parent) : QWidget(parent) { setFixedSize(74, 74); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::Colors::allow();
    fill.setAlphaF(0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(rect());
  }
};

QWidget* gestureGrid(QWidget* parent) {
  auto* grid = new QWidget(parent);
  grid->setObjectName(QStringLiteral("gestureGrid"));
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(8);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  const QList<TutorialTips::Tip>& tips = TutorialTips::wizardGestures();
  for (int i = 0; i < tips.size(); ++i) layout->addWidget(WizardBlocks::tipCell(tips[i], grid), i / 2, i % 2);
  return grid;
}

QWidget* doneLine(const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new SettingsSymbol(QStringLiteral("checkmark"), DisplayFonts::styleSize(DisplayFonts::TextStyle::caption),
                                    Theme::Colors::allow, line));
  row->addWidget(SettingsStyle::label(text, DisplayFonts::system(13), Theme::Colors::textSecondary, line), 1);
  return line;
}

}  // namespace

QWidget* tutorial(const WizardStepParts& parts, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("tutorialStep"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->setAlignment(Qt::AlignTop);
  column->addWidget(WizardBlocks::title(localized(QStringLiteral("Wizard Tutorial Title")), page));
  column->addWidget(WizardBlocks::lede(localized(QStringLiteral("Wizard Tutorial Lede")), page));
  QVBoxLayout* inCard = nullptr;
  column->addWidget(WizardBlocks::card(page, &inCard));
  inCard->addWidget(gestureGrid(page));
  inCard->addWidget(SettingsStyle::divider(page));
  inCard->addWidget(WizardBlocks::tipCell(TutorialTips::wizardVoice(), page));
  auto* full = new QPushButton(localized(QStringLiteral("Wizard Full Tutorial")), page);
  full->setObjectName(QStringLiteral("fullTutorial"));
  full->setFlat(true);
  full->setCursor(Qt::PointingHandCursor);
  full->setFont(DisplayFonts::system(DisplayFonts::TextStyle::callout));
  full->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-align: left; }")
                          .arg(Theme::Colors::accent().name()));
  QObject::connect(full, &QPushButton::clicked, page, [open = parts.openTutorial] {
    if (open) open();
  });
  column->addWidget(full, 0, Qt::AlignLeft);
  return page;
}

QWidget* done(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("doneStep"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(12);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* badge = new DoneBadge(page);
  auto* onBadge = new QVBoxLayout(badge);
  onBadge->setContentsMargins(0, 0, 0, 0);
  onBadge->addWidget(new SettingsSymbol(QStringLiteral("checkmark"), 32, Theme::Colors::allow, badge), 0, Qt::AlignCenter);
  column->addWidget(badge, 0, Qt::AlignHCenter);
  column->addWidget(WizardBlocks::title(localized(QStringLiteral("Wizard Done Title")), page), 0, Qt::AlignHCenter);
  QLabel* lede = WizardBlocks::lede(localized(QStringLiteral("Wizard Done Lede")), page);
  lede->setAlignment(Qt::AlignHCenter);
  column->addWidget(lede);
  auto* summary = new QVBoxLayout;
  summary->setSpacing(6);
  for (const char* key : {"Wizard Done S1", "Wizard Done S2", "Wizard Done S3"})
    summary->addWidget(doneLine(localized(QString::fromLatin1(key)), page));
  column->addLayout(summary);
  return page;
}

}  // namespace WizardSteps
