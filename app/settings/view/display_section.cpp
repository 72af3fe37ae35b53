#include "settings/view/display_section.h"

#include <QLabel>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/app_screen.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "settings/view/settings_style.h"

DisplaySection::DisplaySection(SettingsBindings bindings, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("Overlay Display")), this));
  row->addStretch(1);
  picker_ = new QComboBox(this);
  picker_->setObjectName(QStringLiteral("displayPicker"));
  picker_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  picker_->setMaximumWidth(230);
  connect(picker_, &QComboBox::activated, this, &DisplaySection::choose);
  row->addWidget(picker_);
  layout->addLayout(row);
  layout->addWidget(SettingsStyle::caption(localized(QStringLiteral("Overlay Display Description")), this));
  for (auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved,
                      &QGuiApplication::primaryScreenChanged})
    connect(qGuiApp, signal, this, &DisplaySection::reloadScreens);
  if (bindings_.follow) bindings_.follow(this, [this] { showChoice(); });
  reloadScreens();
}

void DisplaySection::reloadScreens() {
  const QSignalBlocker blocker(picker_);
  picker_->clear();
  picker_->addItem(localized(QStringLiteral("Automatic Display")), QVariant::fromValue<quint32>(0));
  for (const QScreen* screen : QGuiApplication::screens()) {
    // A screen being removed can still be listed while its removal is signalled.
    if (!screen) continue;
    picker_->addItem(OutsideText::oneLine(AppScreen::label(screen)), QVariant::fromValue<quint32>(AppScreen::displayID(screen)));
  }
  showChoice();
}

void DisplaySection::choose(int index) {
  const auto value = static_cast<std::uint32_t>(picker_->itemData(index).toUInt());
  // The shown choice again changes nothing (a stored display that is not connected shows as
  // automatic, and choosing automatic then keeps the stored number).
  if (shownValue() == value) return;
  bindings_.overlayDisplayID.set(value);
}

std::uint32_t DisplaySection::shownValue() const {
  const std::uint32_t stored = bindings_.overlayDisplayID.get();
  if (stored == 0 || picker_->findData(QVariant::fromValue<quint32>(stored)) < 0) return 0;
  return stored;
}

void DisplaySection::showChoice() {
  const QSignalBlocker blocker(picker_);
  picker_->setCurrentIndex(std::max(0, picker_->findData(QVariant::fromValue<quint32>(shownValue()))));
}
