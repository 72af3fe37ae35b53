// How the helpers choose the language of their lines: the app's choice in its settings file, else
// the locale for messages as gettext picks it.
#include "language/helper_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/test_env.h"

namespace {

using HelperLanguage::Language;

constexpr auto pt = Language::portuguese;
constexpr auto en = Language::english;

TEST(HelperLanguage, TheAppsChoiceIsUiLanguageInTheGeneralSection) {
  struct Case {
    const char* name;
    const char* ini;
    std::optional<Language> chosen;
  };
  const Case cases[] = {
      {"Portuguese", "[General]\nuiLanguage=pt\n", pt},
      {"English", "[General]\nuiLanguage=en\n", en},
      {"among other keys, blanks and CRLF", "[General]\r\nappearanceMode=dark\r\n uiLanguage = pt \r\nx=1\r\n", pt},
      {"quoted", "[General]\nuiLanguage=\"pt\"\n", pt},
      {"after another group", "[policy]\nenabled=true\n\n[General]\nuiLanguage=pt", pt},
      {"in another group", "[promptOverlay]\nuiLanguage=pt\n", std::nullopt},
      {"a longer key", "[General]\nuiLanguageOld=pt\n", std::nullopt},
      {"not one of the two codes", "[General]\nuiLanguage=pt-BR\n", std::nullopt},
      {"nothing chosen", "[General]\nanalyticsEnabled=false\n", std::nullopt},
      {"no file", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HelperLanguage::fromSettings(c.ini), c.chosen) << c.name;
}

TEST(HelperLanguage, TheLocaleForMessagesAsGettextPicksIt) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, en},
      {nullptr, nullptr, nullptr, "pt_BR.UTF-8", pt},
      {nullptr, nullptr, nullptr, "pt_PT", pt},
      {nullptr, nullptr, nullptr, "pt", pt},
      {nullptr, nullptr, nullptr, "C.UTF-8", en},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", en},
      {nullptr, nullptr, nullptr, "ptx_XX", en},
      {nullptr, "", "", "pt_BR.UTF-8", pt},                 // empty counts as unset
      {nullptr, "en_US.UTF-8", nullptr, "pt_BR.UTF-8", en},  // LC_ALL over LANG
      {nullptr, nullptr, "pt_BR.UTF-8", "en_US", pt},        // LC_MESSAGES over LANG
      {nullptr, "C", "pt_BR.UTF-8", nullptr, en},            // LC_ALL over LC_MESSAGES
      {"pt_BR:en", nullptr, nullptr, "en_US.UTF-8", pt},     // LANGUAGE first under a real locale
      {":en:pt", nullptr, nullptr, "pt_BR.UTF-8", en},
      {"pt_BR", nullptr, nullptr, "C.UTF-8", en},            // ignored under C
      {"pt_BR", "POSIX", nullptr, nullptr, en},
      {"pt_BR", nullptr, nullptr, nullptr, en},              // and when no locale is set
  };
  for (const Case& c : cases) {
    const auto text = [](const char* v) { return v ? std::string("\"") + v + "\"" : std::string("unset"); };
    EXPECT_EQ(HelperLanguage::fromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
        << "LANGUAGE " << text(c.language) << ", LC_ALL " << text(c.lcAll) << ", LC_MESSAGES "
        << text(c.lcMessages) << ", LANG " << text(c.lang);
  }
}

TEST(HelperLanguage, TheSettingsFileComesBeforeTheLocale) {
  const std::string home = testenv::home().toStdString();
  ::setenv("LANG", "pt_BR.UTF-8", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
  EXPECT_EQ(HelperLanguage::settingsPath(home), home + "/.config/Ambrel/ambrel.conf");
  EXPECT_EQ(HelperLanguage::choose(home), pt) << "no settings file: the locale";
  ASSERT_TRUE(testenv::chooseAppLanguage(testenv::home(), "en"));
  EXPECT_EQ(HelperLanguage::choose(home), en);
  // QSettings keeps its files under XDG_CONFIG_HOME when that is set.
  const std::string config = home + "/elsewhere";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(HelperLanguage::settingsPath(home), config + "/Ambrel/ambrel.conf");
  EXPECT_EQ(HelperLanguage::choose(home), pt);
  ASSERT_TRUE(testenv::writeFile(QString::fromStdString(config) + "/Ambrel/ambrel.conf", "[General]\nuiLanguage=en\n"));
  EXPECT_EQ(HelperLanguage::choose(home), en);
  ::setenv("XDG_CONFIG_HOME", "relative/folder", 1);
  EXPECT_EQ(HelperLanguage::settingsPath(home), home + "/.config/Ambrel/ambrel.conf") << "only an absolute path counts";
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(HelperLanguage, ATextIsFilledInItsLanguage) {
  const HelperLanguage::Text text{"{} → {} (projeto)", "{} → {} (project)"};
  EXPECT_EQ(HelperLanguage::fill(text, pt, {"a", "b"}), "a → b (projeto)");
  EXPECT_EQ(HelperLanguage::fill(text, en, {"a", "b"}), "a → b (project)");
  EXPECT_EQ(HelperLanguage::fill(text, en, {"{}"}), "{} → {} (project)") << "a value is never read as a mark";
  EXPECT_EQ(HelperLanguage::fill({"sem marcas", "no marks"}, pt, {"x"}), "sem marcas");
}

}  // namespace
