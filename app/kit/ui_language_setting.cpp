#include "kit/ui_language_setting.h"

#include "kit/localization_manager.h"

namespace UILanguageSetting {

UILanguage readStored(const QSettings& settings) {
  return settings.value(kKey).toString() == QLatin1String("pt") ? UILanguage::portuguese
                                                                : UILanguage::english;
}

bool assign(QSettings& settings, LocalizationManager& manager, UILanguage current, UILanguage wanted) {
  if (current == wanted) return false;
  settings.setValue(kKey, UILanguages::code(wanted));
  manager.setCurrentLanguage(wanted);
  return true;
}

}  // namespace UILanguageSetting
