// The language of the lines pawlet and ferrule print for a person: the one chosen in the app's
// settings, else the system's locale for messages; Portuguese or English. What programs read
// (pawlet --status's answer, the decisions handed to the agent) is never translated.
//
// A text is written once with both of its forms at the place that prints it:
//   HelperLanguage::say({"Instalado em: {}\n", "Installed in: {}\n"}, {path})
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace HelperLanguage {

enum class Language { portuguese, english };

// One text in both languages; "{}" marks where each value goes, in order.
struct Text {
  const char* portuguese;
  const char* english;
};

// The app's choice in the text of its settings file (the INI file of QSettings): "pt" or "en" as
// the value of "uiLanguage" in its [General] section; nothing when there is no such choice.
std::optional<Language> fromSettings(std::string_view iniText);

// The language of the locale for messages, as gettext picks it: the first set of LC_ALL,
// LC_MESSAGES and LANG names the locale; under any locale but C and POSIX the first entry of
// LANGUAGE (a colon list) comes first. Portuguese when that names "pt" (pt, pt_BR.UTF-8, pt_PT),
// English for every other language and when nothing is set.
Language fromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// The app's settings file for this home folder: $XDG_CONFIG_HOME/Ambrel/ambrel.conf when
// XDG_CONFIG_HOME is an absolute path, else <home>/.config/Ambrel/ambrel.conf.
std::string settingsPath(const std::string& home);

// The app's choice read from its settings file under `home`, else the locale of this process's
// environment.
Language choose(const std::string& home);

// This process's language: chosen once, on first use, for HOME (or the account's home folder).
Language current();

// The text in `language` with each "{}" replaced by the next of `values`.
std::string fill(const Text& text, Language language, std::initializer_list<std::string_view> values = {});

// The text in this process's language.
std::string say(const Text& text, std::initializer_list<std::string_view> values = {});

}  // namespace HelperLanguage
