#include "config.h"

#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string systemHome() {
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
bool isDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

double waitFrom(const char* name) {
  return Config::parseWait(std::getenv(name)).value_or(Config::defaultWait);
}

}  // namespace

std::optional<double> Config::parseWait(const char* text) {
  if (!text || !*text) return std::nullopt;
  std::string_view s(text);
  if (!isDecimalNumber(s)) return std::nullopt;
  // from_chars takes no leading '+'; it reads the POSIX form whatever the locale.
  if (s.front() == '+') s.remove_prefix(1);
  double value = 0;
  // A value beyond what a double holds (1e999, 1e-999) counts as unreadable.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

Config Config::fromEnvironment(int argc, char** argv) {
  Config config;
  const char* home = std::getenv("HOME");
  config.home = home ? std::string(home) : systemHome();
  const char* socket = std::getenv("AMBREL_SOCKET");
  config.socketPath = socket && *socket ? std::string(socket) : config.home + "/.ambrel/hook.sock";
  config.waitSeconds = waitFrom("AMBREL_WAIT");
  config.questionWait = waitFrom("AMBREL_QUESTION_WAIT");
  for (int i = 0; i < argc; ++i) config.args.emplace_back(argv[i] ? argv[i] : "");
  return config;
}
