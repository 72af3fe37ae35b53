#include "settings/view/onboarding/wizard_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/view/onboarding/emoji_label.h"
#include "settings/view/settings_style.h"

namespace WizardBlocks {

QLabel* eyebrow(const QString& text, QWidget* parent) {
  QFont font = DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
  return SettingsStyle::label(text.toUpper(), font, Theme::Colors::accent, parent);
}

QLabel* title(const QString& text, QWidget* parent) {
  QLabel* label = SettingsStyle::label(text, DisplayFonts::serifSemibold(21), Theme::Colors::textPrimary, parent);
  label->setWordWrap(true);
  return label;
}

QLabel* lede(const QString& text, QWidget* parent) {
  QLabel* label = SettingsStyle::label(text, DisplayFonts::system(14), Theme::Colors::textSecondary, parent);
  label->setWordWrap(true);
  return label;
}

QWidget* card(QWidget* parent, QVBoxLayout** column) {
  auto* frame = new SettingsCard(parent);
  frame->setObjectName(QStringLiteral("wizardCard"));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  *column = layout;
  return frame;
}

QWidget* tipCell(const TutorialTips::Tip& tip, QWidget* parent) {
  auto* cell = new QWidget(parent);
  cell->setObjectName(QStringLiteral("tipCell"));
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new EmojiLabel(tip.symbol, 20, 26, cell), 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  words->addWidget(SettingsStyle::label(localized(tip.titleKey), DisplayFonts::system(13, QFont::DemiBold),
                                        Theme::Colors::textPrimary, cell));
  QLabel* detail = SettingsStyle::label(localized(tip.detailKey), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                        Theme::Colors::textSecondary, cell);
  detail->setWordWrap(true);
  words->addWidget(detail);
  row->addLayout(words, 1);
  return cell;
}

}  // namespace WizardBlocks
