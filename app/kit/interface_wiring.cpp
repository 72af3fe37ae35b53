#include "kit/interface_wiring.h"

#include "kit/appearance.h"
#include "kit/interface_settings.h"
#include "kit/localization_manager.h"

namespace InterfaceWiring {

WiringUndo wire(InterfaceSettings& settings) {
  Appearance::shared().setMode(settings.appearanceMode());
  return WiringUndos::disconnecting(
      {QObject::connect(&settings, &InterfaceSettings::uiLanguageChanged,
                        [](UILanguage value) { LocalizationManager::shared().setCurrentLanguage(value); }),
       QObject::connect(&settings, &InterfaceSettings::appearanceModeChanged,
                        [](AppearanceMode value) { Appearance::shared().setMode(value); })});
}

void applyLanguage(const InterfaceSettings& settings) {
  LocalizationManager::shared().setCurrentLanguage(settings.uiLanguage());
}

}  // namespace InterfaceWiring
