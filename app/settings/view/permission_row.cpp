#include "settings/view/permission_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "settings/permissions_center.h"

namespace {

QWidget* grantedLabel(QWidget* parent) {
  auto* mark = new QWidget(parent);
  auto* layout = new QHBoxLayout(mark);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const qreal size = DisplayFonts::styleSize(DisplayFonts::TextStyle::callout);
  layout->addWidget(new SettingsSymbol(QStringLiteral("checkmark.circle.fill"), size, Theme::Colors::allow, mark));
  layout->addWidget(SettingsStyle::label(localized(QStringLiteral("Granted")),
                                         DisplayFonts::system(DisplayFonts::TextStyle::callout), Theme::Colors::allow,
                                         mark));
  return mark;
}


}  // namespace

PermissionRow::Texts PermissionRow::textsOf(Permission permission) {
  switch (permission) {
    case Permission::camera: return {"camera.fill", "Camera", "Recognize hand gestures"};
    case Permission::microphone: return {"mic.fill", "Microphone", "Dictate by voice"};
    case Permission::speech: return {"waveform", "Speech Recognition", "Transcribe voice locally"};
    case Permission::screenRecording:
      return {"rectangle.dashed.badge.record", "Screen Recording", "Capture screen region"};
    case Permission::accessibility: return {"keyboard", "Accessibility (optional)", "Gesture shortcuts (app switch)"};
    case Permission::notifications: return {"bell.badge", "Permission Notifications", "Permission Notifications Help"};
  }
  return {};
}

PermissionRow::PermissionRow(PermissionsCenter& center, Permission permission, const Texts& texts, QWidget* parent)
    : SettingsCard(parent), center_(&center), permission_(permission) {
  setObjectName(QStringLiteral("permissionRow"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(12);
  symbol_ = new SettingsSymbol(texts.symbol, 22, Theme::Colors::textSecondary, this);
  symbol_->setFixedWidth(30);
  layout->addWidget(symbol_);
  auto* words = new QVBoxLayout;
  words->setSpacing(1);
  words->addWidget(SettingsStyle::label(localized(texts.titleKey), DisplayFonts::serifSemibold(15),
                                        Theme::Colors::textPrimary, this));
  QLabel* detail = SettingsStyle::label(localized(texts.detailKey), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                        Theme::Colors::textSecondary, this);
  detail->setWordWrap(true);
  words->addWidget(detail);
  layout->addLayout(words, 1);
  grant_ = new QPushButton(localized(QStringLiteral("Grant")), this);
  grant_->setObjectName(QStringLiteral("grantButton"));
  SettingsStyle::tintProminent(grant_);
  openSettings_ = new QPushButton(localized(QStringLiteral("Open Settings")), this);
  openSettings_->setObjectName(QStringLiteral("openSettingsButton"));
  granted_ = grantedLabel(this);
  for (QWidget* control : {static_cast<QWidget*>(grant_), static_cast<QWidget*>(openSettings_), granted_})
    layout->addWidget(control);
  connect(grant_, &QPushButton::clicked, this, [this] {
    if (center_) center_->request(permission_);
  });
  connect(openSettings_, &QPushButton::clicked, this, [this] {
    if (center_) center_->openSettings(permission_);
  });
  connect(&center, &PermissionsCenter::stateChanged, this, [this](Permission changed, PermState state) {
    if (changed == permission_) show(state);
  });
  show(center.state(permission));
}

void PermissionRow::show(PermState state) {
  shown_ = state;
  symbol_->setSymbol(symbol_->symbol(), state == PermState::granted ? Theme::Colors::allow : Theme::Colors::textSecondary);
  grant_->setVisible(state == PermState::notRequested);
  openSettings_->setVisible(state == PermState::denied);
  granted_->setVisible(state == PermState::granted);
}
