#include "language/helper_language.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace HelperLanguage {
namespace {

// A settings file is a few kilobytes; anything far larger is not the app's.
constexpr std::streamsize kSettingsLimit = 1 << 20;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isSet(const char* value) { return value && *value; }

// "pt_BR.UTF-8@euro" -> "pt".
std::string_view languagePart(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

bool isPlainLocale(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("C@");
}

Language ofLocaleName(std::string_view locale) {
  return languagePart(locale) == "pt" ? Language::portuguese : Language::english;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); isSet(home)) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text(static_cast<size_t>(kSettingsLimit), '\0');
  file.read(text.data(), kSettingsLimit);
  text.resize(static_cast<size_t>(file.gcount()));
  return text;
}

}  // namespace

std::optional<Language> fromSettings(std::string_view iniText) {
  std::string_view section;
  while (!iniText.empty()) {
    const size_t end = iniText.find('\n');
    const std::string_view line = trimmed(iniText.substr(0, end));
    iniText = end == std::string_view::npos ? std::string_view() : iniText.substr(end + 1);
    if (line.starts_with('[') && line.ends_with(']')) {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t equals = line.find('=');
    if (section != "General" || equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "uiLanguage")
      continue;
    std::string_view value = trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value == "pt") return Language::portuguese;
    if (value == "en") return Language::english;
    return std::nullopt;
  }
  return std::nullopt;
}

Language fromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : isSet(lang) ? lang : "";
  if (!*locale || isPlainLocale(locale)) return Language::english;
  if (isSet(language)) {
    std::string_view list(language);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty()) return ofLocaleName(entry);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  return ofLocaleName(locale);
}

std::string settingsPath(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder = config && config[0] == '/' ? std::string(config) : home + "/.config";
  return folder + "/Ambrel/ambrel.conf";
}

Language choose(const std::string& home) {
  if (const std::optional<Language> chosen = fromSettings(fileText(settingsPath(home)))) return *chosen;
  return fromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language current() {
  static const Language language = choose(homeFolder());
  return language;
}

std::string fill(const Text& text, Language language, std::initializer_list<std::string_view> values) {
  const std::string_view form = language == Language::portuguese ? text.portuguese : text.english;
  std::string result;
  const std::string_view* value = values.begin();
  for (size_t at = 0; at < form.size();) {
    const size_t mark = form.find("{}", at);
    if (mark == std::string_view::npos || value == values.end()) {
      result.append(form.substr(at));
      break;
    }
    result.append(form.substr(at, mark - at)).append(*value++);
    at = mark + 2;
  }
  return result;
}

std::string say(const Text& text, std::initializer_list<std::string_view> values) {
  return fill(text, current(), values);
}

}  // namespace HelperLanguage
