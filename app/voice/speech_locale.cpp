#include "voice/speech_locale.h"

namespace SpeechLocale {

QLocale fromCode(const QString& code, const QLocale& system) {
  const QLocale locale = code.isEmpty() ? system : QLocale(code);
  if (locale.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

QString spokenCode(const QLocale& locale) {
  const QLocale::Language language = locale.language();
  if (language == QLocale::C || language == QLocale::AnyLanguage) return QStringLiteral("pt");
  return QLocale::languageToCode(language);
}

bool recognizable(const QLocale& locale) { return locale.language() == QLocale::English; }

}  // namespace SpeechLocale
