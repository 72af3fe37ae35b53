// The dictation locale taken from the system: a locale that names no language (C, POSIX, as a
// bare system or a service has) speaks English and is served by the packaged model.
#include "voice/speech_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeechLocale, TheSystemLocaleWithoutALanguageIsEnglish) {
  struct Case {
    const char* system;  // the system locale's name as the environment gives it
    const char* code;    // the chosen dictation language, empty for the system's
    const char* name;
    const char* spoken;
    bool recognizable;
  };
  const Case cases[] = {
      {"C", "", "en_US", "en", true},
      {"C.UTF-8", "", "en_US", "en", true},
      {"POSIX", "", "en_US", "en", true},
      {"en_GB.UTF-8", "", "en_GB", "en", true},
      {"pt_BR.UTF-8", "", "pt_BR", "pt", false},
      {"de_DE", "", "de_DE", "de", false},
      {"C.UTF-8", "pt-BR", "pt_BR", "pt", false},
      {"pt_BR", "en-US", "en_US", "en", true},
  };
  for (const Case& c : cases) {
    const QLocale locale = SpeechLocale::fromCode(QString::fromLatin1(c.code), QLocale(QString::fromLatin1(c.system)));
    EXPECT_EQ(locale.name(), QLatin1String(c.name)) << c.system << " / " << c.code;
    EXPECT_EQ(SpeechLocale::spokenCode(locale), QLatin1String(c.spoken)) << c.system << " / " << c.code;
    EXPECT_EQ(SpeechLocale::recognizable(locale), c.recognizable) << c.system << " / " << c.code;
  }
}

}  // namespace
