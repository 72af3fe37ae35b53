#include "decisions/prompt_settings.h"

#include <QSettings>
#include <limits>

#include "kit/settings_values.h"

namespace {

std::uint32_t overlayDisplayFromStored(std::int64_t stored) {
  if (stored < 0 || stored > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(stored);
}

}  // namespace

PromptSettings::PromptSettings(QObject* parent) : QObject(parent) {
  const QSettings settings;
  showPromptOverlay_ = SettingsValues::readBool(settings, kShowPromptOverlay, true);
  overlayDisplayID_ = overlayDisplayFromStored(SettingsValues::readInt(settings, kOverlayDisplayID, 0));
}

void PromptSettings::setShowPromptOverlay(bool value) {
  if (value == showPromptOverlay_) return;
  showPromptOverlay_ = value;
  QSettings().setValue(kShowPromptOverlay, value);
  Q_EMIT showPromptOverlayChanged(value);
}

void PromptSettings::setOverlayDisplayID(std::uint32_t value) {
  if (value == overlayDisplayID_) return;
  overlayDisplayID_ = value;
  QSettings().setValue(kOverlayDisplayID, static_cast<qint64>(value));
  Q_EMIT overlayDisplayIDChanged(value);
}
