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

QWidget* grantedLabel(DisplayFonts::TextStyle style, QWidget* parent) {
  auto* mark = new QWidget(parent);
  auto* layout = new QHBoxLayout(mark);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const qreal size = DisplayFonts::styleSize(style);
  layout->addWidget(new SettingsSymbol(QStringLiteral("checkmark.circle.fill"), size, Theme::Colors::allow, mark));
  layout->addWidget(SettingsStyle::label(localized(QStringLiteral("Granted")),
                                         DisplayFonts::system(style), Theme::Colors::allow,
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
  build(texts, nullptr);
}

PermissionRow::PermissionRow(PermissionsCenter& center, Permission permission, const Texts& texts,
                             WizardVariant variant, QWidget* parent)
    : SettingsCard(parent), center_(&center), permission_(permission), oneRequestAtATime_(true) {
  build(texts, &variant);
}

void PermissionRow::build(const Texts& texts, const WizardVariant* variant) {
  setObjectName(QStringLiteral("permissionRow"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(12);
  const qreal symbolSize = variant ? DisplayFonts::styleSize(DisplayFonts::TextStyle::title3) : 22;
  symbol_ = new SettingsSymbol(texts.symbol, symbolSize, Theme::Colors::textSecondary, this);
  symbol_->setFixedWidth(30);
  layout->addWidget(symbol_);
  layout->addWidget(wordsOf(texts, variant), 1);
  missing_ = SettingsStyle::label(QString(), DisplayFonts::system(DisplayFonts::TextStyle::caption), Theme::Colors::cancel, this);
  missing_->setObjectName(QStringLiteral("permissionMissing"));
  missing_->setWordWrap(true);
  missing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  missing_->setMaximumWidth(variant ? 160 : 190);
  layout->addWidget(missing_);
  grant_ = new QPushButton(localized(QStringLiteral("Grant")), this);
  grant_->setObjectName(QStringLiteral("grantButton"));
  SettingsStyle::tintProminent(grant_);
  openSettings_ = new QPushButton(localized(QStringLiteral("Open Settings")), this);
  openSettings_->setObjectName(QStringLiteral("openSettingsButton"));
  granted_ = grantedLabel(variant ? DisplayFonts::TextStyle::caption : DisplayFonts::TextStyle::callout, this);
  for (QWidget* control : {static_cast<QWidget*>(grant_), static_cast<QWidget*>(openSettings_), granted_}) {
    if (variant && control != granted_) control->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
    layout->addWidget(control);
  }
  connect(grant_, &QPushButton::clicked, this, &PermissionRow::request);
  connect(openSettings_, &QPushButton::clicked, this, [this] {
    if (center_) center_->openSettings(permission_);
  });
  connect(center_, &PermissionsCenter::stateChanged, this, [this](Permission changed, PermState state) {
    if (changed == permission_) show(state);
  });
  connect(center_, &PermissionsCenter::missingChanged, this, [this](Permission changed) {
    if (changed == permission_) show(shown_);
  });
  show(center_->state(permission_));
}

QWidget* PermissionRow::wordsOf(const Texts& texts, const WizardVariant* variant) {
  auto* words = new QWidget(this);
  auto* column = new QVBoxLayout(words);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  const QFont titleFont = variant ? DisplayFonts::system(14.5, QFont::DemiBold) : DisplayFonts::serifSemibold(15);
  column->addWidget(SettingsStyle::label(localized(texts.titleKey), titleFont, Theme::Colors::textPrimary, words));
  QLabel* detail = SettingsStyle::label(localized(texts.detailKey), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                        Theme::Colors::textSecondary, words);
  detail->setWordWrap(!variant);
  if (!variant) {
    column->addWidget(detail);
    return words;
  }
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  line->addWidget(detail);
  line->addWidget(SettingsStyle::label(QStringLiteral("\u00B7"), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                       Theme::Colors::textTertiary, words));
  QFont tagFont = DisplayFonts::system(DisplayFonts::TextStyle::caption2);
  tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  QLabel* tag = SettingsStyle::label(localized(variant->required ? QStringLiteral("Required") : QStringLiteral("Optional")).toUpper(),
                                     tagFont, Theme::Colors::textTertiary, words);
  tag->setObjectName(QStringLiteral("permissionTag"));
  line->addWidget(tag);
  line->addStretch(1);
  column->addLayout(line);
  return words;
}

// The wizard's rows let one request wait at a time: a second press would ask twice (the camera's
// own explanation would open a second time over the first).
void PermissionRow::request() {
  if (!center_ || (oneRequestAtATime_ && requesting_)) return;
  requesting_ = true;
  center_->request(permission_, [row = QPointer<PermissionRow>(this)] {
    if (row) row->requesting_ = false;
  });
}

void PermissionRow::show(PermState state) {
  shown_ = state;
  // Granted means nothing without the device or model it is for: the row says what is missing.
  const std::optional<QString> missing = center_ ? center_->missing(permission_) : std::nullopt;
  const bool usable = state == PermState::granted && !missing;
  symbol_->setSymbol(symbol_->symbol(), usable ? Theme::Colors::allow : Theme::Colors::textSecondary);
  grant_->setVisible(state == PermState::notRequested);
  openSettings_->setVisible(state == PermState::denied);
  missing_->setText(missing.value_or(QString()));
  missing_->setVisible(missing.has_value());
  granted_->setVisible(usable);
}
