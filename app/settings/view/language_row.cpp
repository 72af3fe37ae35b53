#include "settings/view/language_row.h"

#include <QLabel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/view/settings_style.h"

LanguageRow::LanguageRow(SettingsBindings bindings, QWidget* parent) : QWidget(parent), bindings_(std::move(bindings)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("UI Language")), this));
  row->addStretch(1);
  picker_ = new QComboBox(this);
  picker_->setObjectName(QStringLiteral("languagePicker"));
  picker_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  for (const UILanguage language : UILanguages::allCases)
    picker_->addItem(UILanguages::displayName(language), UILanguages::code(language));
  connect(picker_, &QComboBox::activated, this, [this](int index) {
    if (const auto language = UILanguages::fromCode(picker_->itemData(index).toString()))
      bindings_.uiLanguage.set(*language);
  });
  row->addWidget(picker_);
  if (bindings_.follow) bindings_.follow(this, [this] { showChoice(); });
  showChoice();
}

void LanguageRow::showChoice() {
  const QSignalBlocker blocker(picker_);
  picker_->setCurrentIndex(picker_->findData(UILanguages::code(bindings_.uiLanguage.get())));
}
