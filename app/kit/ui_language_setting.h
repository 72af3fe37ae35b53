// The interface-language setting held by the composition root ("uiLanguage" in QSettings).
#pragma once

#include <QSettings>

#include "kit/ui_language.h"

class LocalizationManager;

namespace UILanguageSetting {

inline const QString kKey = QStringLiteral("uiLanguage");

// "pt" gives Portuguese; anything else, and nothing stored, gives English.
UILanguage readStored(const QSettings& settings);
// Assigning the language already set does nothing (nothing is written). Otherwise writes the
// code and switches the manager at once. Returns whether anything changed.
bool assign(QSettings& settings, LocalizationManager& manager, UILanguage current, UILanguage wanted);

}  // namespace UILanguageSetting
