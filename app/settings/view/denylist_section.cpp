#include "settings/view/denylist_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "decisions/policy.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/pattern_check.h"
#include "settings/view/settings_style.h"
#include "settings/view/settings_symbols.h"
#include "kit/widgets/rounded_fill.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

// Spaces and tabs at both ends go, as the policy trims them.
QString trimmedPattern(const QString& text) {
  qsizetype start = 0, end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace

DenylistSection::DenylistSection(Policy& policy, QWidget* parent) : QWidget(parent), policy_(&policy) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* header = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("Security - Denylist")), this));
  words->addWidget(SettingsStyle::caption(localized(QStringLiteral("Gesture never auto-approves")), this));
  header->addLayout(words, 1);
  enabled_ = new QCheckBox(this);
  enabled_->setObjectName(QStringLiteral("denylistSwitch"));
  connect(enabled_, &QCheckBox::clicked, this, [this](bool on) {
    if (policy_) policy_->setEnabled(on);
    showEnabled();
  });
  header->addWidget(enabled_);
  layout->addLayout(header);
  body_ = new QWidget(this);
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(8);
  list_ = new QWidget(body_);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(8);
  body->addWidget(list_);
  body->addWidget(buildAddRow());
  error_ = SettingsStyle::label(QString(), DisplayFonts::system(DisplayFonts::TextStyle::caption), Theme::Colors::deny,
                                body_);
  error_->setObjectName(QStringLiteral("patternError"));
  error_->setWordWrap(true);
  error_->hide();
  body->addWidget(error_);
  layout->addWidget(body_);
  connect(&policy, &Policy::enabledChanged, this, &DenylistSection::showEnabled);
  connect(&policy, &Policy::patternsChanged, this, &DenylistSection::showPatterns);
  showPatterns();
  showEnabled();
}

QWidget* DenylistSection::buildAddRow() {
  auto* row = new QWidget(body_);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  field_ = new QLineEdit(row);
  field_->setObjectName(QStringLiteral("patternField"));
  field_->setPlaceholderText(localized(QStringLiteral("New regex pattern")));
  field_->setFont(DisplayFonts::monospaced(DisplayFonts::TextStyle::caption));
  connect(field_, &QLineEdit::returnPressed, this, &DenylistSection::addPattern);
  layout->addWidget(field_, 1);
  add_ = new QPushButton(localized(QStringLiteral("Add")), row);
  add_->setObjectName(QStringLiteral("addPattern"));
  connect(add_, &QPushButton::clicked, this, &DenylistSection::addPattern);
  layout->addWidget(add_);
  restore_ = new QPushButton(localized(QStringLiteral("Restore Defaults")), row);
  restore_->setObjectName(QStringLiteral("restoreDefaults"));
  restore_->setToolTip(localized(QStringLiteral("Restore defaults help")));
  connect(restore_, &QPushButton::clicked, this, [this] {
    if (policy_) policy_->setPatterns(Policy::defaultPatterns());
  });
  layout->addWidget(restore_);
  return row;
}

void DenylistSection::addPattern() {
  if (!policy_) return;
  const QString pattern = trimmedPattern(field_->text());
  if (!pattern.isEmpty()) {
    if (const auto problem = PatternCheck::error(pattern)) {
      error_->setText(localized(QStringLiteral("Denylist Pattern Invalid")) + QLatin1Char('\n') + *problem);
      error_->show();
      return;
    }
  }
  error_->hide();
  policy_->addPattern(pattern);
  field_->clear();
}

QWidget* DenylistSection::patternRow(const QString& pattern) {
  auto* row = new RoundedFill(6, Theme::Colors::rowFill, list_);
  row->setObjectName(QStringLiteral("patternRow"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 5, 8, 5);
  layout->setSpacing(8);
  const qreal size = DisplayFonts::styleSize(DisplayFonts::TextStyle::caption);
  const auto problem = PatternCheck::error(pattern);
  auto* symbol = new SettingsSymbol(problem ? QStringLiteral("exclamationmark.triangle.fill")
                                            : QStringLiteral("hand.raised.slash"),
                                    size, Theme::Colors::deny, row);
  symbol->setObjectName(problem ? QStringLiteral("invalidMark") : QStringLiteral("patternMark"));
  if (problem) symbol->setToolTip(PlainTooltip::of(*problem));
  layout->addWidget(symbol);
  QLabel* text = SettingsStyle::label(pattern, DisplayFonts::monospaced(DisplayFonts::TextStyle::caption),
                                      Theme::Colors::textPrimary, row);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (problem) text->setToolTip(PlainTooltip::of(*problem));
  layout->addWidget(text, 1);
  auto* remove = new QToolButton(row);
  remove->setObjectName(QStringLiteral("removePattern"));
  remove->setAutoRaise(true);
  remove->setIcon(SettingsSymbols::icon(QStringLiteral("trash"), 14, Theme::Colors::textSecondary()));
  connect(remove, &QToolButton::clicked, this, [this, pattern] {
    if (policy_) policy_->remove(pattern);
  });
  layout->addWidget(remove);
  return row;
}

void DenylistSection::showPatterns() {
  // Rows go later: the click that removes a pattern comes from a button on its own row.
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    if (QWidget* row = item->widget()) {
      row->hide();
      row->deleteLater();
    }
    delete item;
  }
  if (!policy_) return;
  for (const QString& pattern : policy_->patterns()) listLayout_->addWidget(patternRow(pattern));
}

void DenylistSection::showEnabled() {
  if (!policy_) return;
  enabled_->setChecked(policy_->enabled());
  body_->setVisible(policy_->enabled());
}
