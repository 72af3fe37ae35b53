#include "settings/view/general_section.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/view/settings_style.h"

GeneralSection::GeneralSection(SettingsBindings bindings, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("General")), this));
  launchAtLogin_ = new QCheckBox(localized(QStringLiteral("Launch at Login")), this);
  launchAtLogin_->setObjectName(QStringLiteral("launchAtLogin"));
  launchAtLogin_->setFont(DisplayFonts::system(13));
  connect(launchAtLogin_, &QCheckBox::clicked, this, [this](bool on) {
    bindings_.launchAtLogin.set(on);
    showValues();
  });
  layout->addWidget(launchAtLogin_);

  cockpitShortcut_ = addPicker(QStringLiteral("Cockpit Shortcut"), QStringLiteral("Cockpit Shortcut Help"));
  for (const CockpitShortcut shortcut : CockpitShortcuts::allCases)
    cockpitShortcut_->addItem(CockpitShortcuts::localizedLabel(shortcut), CockpitShortcuts::rawValue(shortcut));
  connect(cockpitShortcut_, &QComboBox::activated, this, [this](int index) {
    if (const auto value = CockpitShortcuts::fromRaw(cockpitShortcut_->itemData(index).toString()))
      bindings_.cockpitShortcut.set(*value);
  });
  captureShortcut_ = addPicker(QStringLiteral("Capture Shortcut"), QStringLiteral("Capture Shortcut Help"));
  for (const CaptureShortcut shortcut : {CaptureShortcut::option, CaptureShortcut::cmdOption, CaptureShortcut::off})
    captureShortcut_->addItem(CaptureShortcuts::localizedLabel(shortcut), CaptureShortcuts::rawValue(shortcut));
  connect(captureShortcut_, &QComboBox::activated, this, [this](int index) {
    if (const auto value = CaptureShortcuts::fromRaw(captureShortcut_->itemData(index).toString()))
      bindings_.captureShortcut.set(*value);
  });

  auto* updates = new QHBoxLayout;
  checkForUpdates_ = new QPushButton(localized(QStringLiteral("Check for Updates")), this);
  checkForUpdates_->setObjectName(QStringLiteral("checkForUpdates"));
  checkForUpdates_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  connect(checkForUpdates_, &QPushButton::clicked, this, [this] {
    if (bindings_.checkForUpdates) bindings_.checkForUpdates();
  });
  updates->addWidget(checkForUpdates_);
  updates->addStretch(1);
  layout->addLayout(updates);

  analytics_ = new QCheckBox(localized(QStringLiteral("Send anonymous usage metrics")), this);
  analytics_->setObjectName(QStringLiteral("analytics"));
  analytics_->setFont(DisplayFonts::system(13));
  connect(analytics_, &QCheckBox::clicked, this, [this](bool on) {
    bindings_.analyticsEnabled.set(on);
    showValues();
  });
  layout->addWidget(analytics_);
  if (bindings_.follow) bindings_.follow(this, [this] { showValues(); });
  showValues();
}

QComboBox* GeneralSection::addPicker(const QString& titleKey, const QString& helpKey) {
  auto* block = new QVBoxLayout;
  block->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->addWidget(SettingsStyle::label(localized(titleKey), DisplayFonts::system(13), Theme::Colors::textPrimary, this));
  row->addStretch(1);
  auto* picker = new QComboBox(this);
  picker->setObjectName(titleKey);
  picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row->addWidget(picker);
  block->addLayout(row);
  block->addWidget(SettingsStyle::label(localized(helpKey), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                        Theme::Colors::textSecondary, this));
  static_cast<QVBoxLayout*>(layout())->addLayout(block);
  return picker;
}

void GeneralSection::showValues() {
  const QSignalBlocker login(launchAtLogin_), cockpit(cockpitShortcut_), capture(captureShortcut_), metrics(analytics_);
  launchAtLogin_->setChecked(bindings_.launchAtLogin.get());
  cockpitShortcut_->setCurrentIndex(cockpitShortcut_->findData(CockpitShortcuts::rawValue(bindings_.cockpitShortcut.get())));
  captureShortcut_->setCurrentIndex(captureShortcut_->findData(CaptureShortcuts::rawValue(bindings_.captureShortcut.get())));
  analytics_->setChecked(bindings_.analyticsEnabled.get());
}
