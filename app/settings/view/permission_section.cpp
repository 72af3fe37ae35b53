#include "settings/view/permission_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/permissions_center.h"
#include "settings/view/permission_row.h"
#include "settings/view/settings_style.h"

PermissionSection::PermissionSection(PermissionsCenter& center, QWidget* parent) : QWidget(parent), center_(&center) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* header = new QVBoxLayout;
  header->setSpacing(3);
  header->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("Permissions")), this));
  header->addWidget(SettingsStyle::caption(localized(QStringLiteral("Grant permissions description")), this));
  layout->addLayout(header);
  for (const Permission permission :
       {Permission::camera, Permission::microphone, Permission::speech, Permission::screenRecording})
    addRow(permission);
  restartHint_ = SettingsStyle::caption(localized(QStringLiteral("Screen Recording Restart Hint")), this);
  restartHint_->setObjectName(QStringLiteral("restartHint"));
  layout->addWidget(restartHint_);
  for (const Permission permission : {Permission::accessibility, Permission::notifications}) addRow(permission);
  layout->addWidget(buildRecheckRow());
  connect(&center, &PermissionsCenter::changed, this, &PermissionSection::follow);
  follow();
}

void PermissionSection::addRow(Permission permission) {
  auto* row = new PermissionRow(*center_, permission, PermissionRow::textsOf(permission), this);
  rows_.append(row);
  layout()->addWidget(row);
}

QWidget* PermissionSection::buildRecheckRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  recheck_ = new QPushButton(localized(QStringLiteral("Reverificar")), row);
  recheck_->setObjectName(QStringLiteral("recheckButton"));
  connect(recheck_, &QPushButton::clicked, this, [this] {
    if (center_) center_->refresh();
  });
  layout->addWidget(recheck_);
  layout->addStretch(1);
  ready_ = new QWidget(row);
  ready_->setObjectName(QStringLiteral("readyMark"));
  auto* ready = new QHBoxLayout(ready_);
  ready->setContentsMargins(0, 0, 0, 0);
  ready->setSpacing(4);
  const qreal size = DisplayFonts::styleSize(DisplayFonts::TextStyle::caption);
  ready->addWidget(new SettingsSymbol(QStringLiteral("checkmark.seal.fill"), size, Theme::Colors::allow, ready_));
  ready->addWidget(SettingsStyle::label(localized(QStringLiteral("Tudo pronto")),
                                        DisplayFonts::system(DisplayFonts::TextStyle::caption), Theme::Colors::allow,
                                        ready_));
  layout->addWidget(ready_);
  return row;
}

void PermissionSection::follow() {
  if (!center_) return;
  restartHint_->setVisible(center_->screenRecording() != PermState::granted);
  ready_->setVisible(center_->allGranted());
}
