#include "kit/ui_language.h"

namespace UILanguages {

QString code(UILanguage language) {
  return language == UILanguage::portuguese ? QStringLiteral("pt") : QStringLiteral("en");
}

QString displayName(UILanguage language) {
  return language == UILanguage::portuguese ? QStringLiteral("Português") : QStringLiteral("English");
}

std::optional<UILanguage> fromCode(const QString& text) {
  if (text == QLatin1String("pt")) return UILanguage::portuguese;
  if (text == QLatin1String("en")) return UILanguage::english;
  return std::nullopt;
}

QLocale locale(UILanguage language, const QLocale& userLocale) {
  const QLocale::Language lang =
      language == UILanguage::portuguese ? QLocale::Portuguese : QLocale::English;
  return QLocale(lang, userLocale.script(), userLocale.territory());
}

Calendar calendar(UILanguage language, const QLocale& userLocale) {
  return {locale(language, userLocale), userLocale.firstDayOfWeek()};
}

}  // namespace UILanguages
