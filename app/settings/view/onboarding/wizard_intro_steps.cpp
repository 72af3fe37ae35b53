// The welcome and terms steps, and the choice of the step shown.
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/onboarding/wizard_flow.h"
#include "settings/view/onboarding/terms_text.h"
#include "settings/view/onboarding/wizard_blocks.h"
#include "settings/view/onboarding/wizard_steps.h"
#include "settings/view/settings_style.h"

namespace WizardSteps {

namespace {

QVBoxLayout* introColumn(QWidget* page, Qt::Alignment alignment) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->setAlignment(alignment);
  return column;
}

QWidget* languageSwitch(const WizardStepParts& parts, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("languageSwitch"));
  row->setMaximumWidth(280);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* group = new QButtonGroup(row);
  const UILanguage current = parts.uiLanguage.get ? parts.uiLanguage.get() : UILanguage::english;
  for (const auto& [language, name] : {std::pair{UILanguage::portuguese, QStringLiteral("Português")},
                                       std::pair{UILanguage::english, QStringLiteral("English")}}) {
    auto* segment = new QPushButton(name, row);
    segment->setCheckable(true);
    segment->setChecked(language == current);
    group->addButton(segment);
    layout->addWidget(segment);
    QObject::connect(segment, &QPushButton::clicked, row, [set = parts.uiLanguage.set, language = language] {
      if (set) set(language);
    });
  }
  group->setExclusive(true);
  return row;
}

// A checkbox over a column of its label and a caption under it.
QCheckBox* checkRow(QWidget* label, const QString& caption, QVBoxLayout* into, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto* box = new QCheckBox(parent);
  row->addWidget(box, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(label);
  QLabel* under = SettingsStyle::label(caption, DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                       Theme::Colors::textTertiary, parent);
  under->setWordWrap(true);
  words->addWidget(under);
  row->addLayout(words, 1);
  into->addLayout(row);
  return box;
}

}  // namespace

QWidget* build(int step, const WizardStepParts& parts, QWidget* parent) {
  switch (step) {
    case 0: return welcome(parts, parent);
    case 1: return terms(parts, parent);
    case 2: return permissions(parts, parent);
    case 3: return connect(parts, parent);
    case 4: return tutorial(parts, parent);
    default: return done(parent);
  }
}

QWidget* welcome(const WizardStepParts& parts, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("welcomeStep"));
  QVBoxLayout* column = introColumn(page, Qt::AlignHCenter | Qt::AlignTop);
  column->setContentsMargins(0, 16, 0, 0);
  QLabel* name = SettingsStyle::label(QStringLiteral("Ambrel"), DisplayFonts::serifBold(28), Theme::Colors::textPrimary, page);
  column->addWidget(name, 0, Qt::AlignHCenter);
  QLabel* tagline = SettingsStyle::label(localized(QStringLiteral("Wizard Welcome Tagline")), DisplayFonts::system(14),
                                         Theme::Colors::textSecondary, page);
  tagline->setWordWrap(true);
  tagline->setAlignment(Qt::AlignHCenter);
  tagline->setFixedWidth(380);
  column->addWidget(tagline, 0, Qt::AlignHCenter);
  QFont small = DisplayFonts::system(DisplayFonts::TextStyle::caption2);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  column->addSpacing(8);
  column->addWidget(SettingsStyle::label(localized(QStringLiteral("Language")).toUpper(), small,
                                         Theme::Colors::textTertiary, page),
                    0, Qt::AlignHCenter);
  column->addWidget(languageSwitch(parts, page), 0, Qt::AlignHCenter);
  return page;
}

QWidget* terms(const WizardStepParts& parts, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("termsStep"));
  QVBoxLayout* column = introColumn(page, Qt::AlignTop);
  column->addWidget(WizardBlocks::eyebrow(localized(QStringLiteral("Wizard Terms Eyebrow")), page));
  column->addWidget(WizardBlocks::title(localized(QStringLiteral("Wizard Terms Title")), page));
  column->addWidget(WizardBlocks::lede(localized(QStringLiteral("Wizard Terms Lede")), page));
  QVBoxLayout* inCard = nullptr;
  column->addWidget(WizardBlocks::card(page, &inCard));
  auto* accept = new TermsText(localized(QStringLiteral("Wizard Terms Accept")), {parts.termsURL, parts.privacyURL}, page);
  QCheckBox* termsBox = checkRow(accept, localized(QStringLiteral("Wizard Terms Required")), inCard, page);
  termsBox->setObjectName(QStringLiteral("termsCheck"));
  termsBox->setChecked(parts.flow->termsAccepted());
  QObject::connect(termsBox, &QCheckBox::toggled, page, [flow = parts.flow](bool on) { flow->setTermsAccepted(on); });
  inCard->addWidget(SettingsStyle::divider(page));
  QLabel* metrics = SettingsStyle::label(localized(QStringLiteral("Send anonymous usage metrics")), DisplayFonts::system(13.5),
                                         Theme::Colors::textPrimary, page);
  metrics->setWordWrap(true);
  QCheckBox* metricsBox = checkRow(metrics, localized(QStringLiteral("Wizard Analytics Sub")), inCard, page);
  metricsBox->setObjectName(QStringLiteral("analyticsCheck"));
  metricsBox->setChecked(parts.analyticsEnabled.get && parts.analyticsEnabled.get());
  QObject::connect(metricsBox, &QCheckBox::toggled, page, [set = parts.analyticsEnabled.set](bool on) {
    if (set) set(on);
  });
  return page;
}

}  // namespace WizardSteps
