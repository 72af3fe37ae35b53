#include "shell_quote.h"

namespace ShellQuote {
namespace {

bool isPlain(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '@': case '%': case '+': case '=': case ':': case ',': case '.': case '/': case '-': case '_':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string quote(std::string_view word) {
  bool plain = !word.empty();
  for (char c : word) plain = plain && isPlain(c);
  if (plain) return std::string(word);
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::optional<std::string> unquoteWord(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      out.append(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return std::nullopt;
        const char d = text[i];
        if (d == '"') break;
        if (d == '$' || d == '`') return std::nullopt;  // an expansion: not a fixed word
        if (d == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '"' || text[i + 1] == '\\' || text[i + 1] == '$' || text[i + 1] == '`')) {
          out.push_back(text[i + 1]);
          i += 2;
          continue;
        }
        out.push_back(d);
        ++i;
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= text.size() || text[i + 1] == '\n') return std::nullopt;
      out.push_back(text[i + 1]);
      i += 2;
    } else if (isPlain(c) || static_cast<unsigned char>(c) >= 0x80) {
      out.push_back(c);  // bytes of multi-byte characters are literal to the shell
      ++i;
    } else {
      return std::nullopt;  // a blank, an operator, a glob or an expansion
    }
  }
  if (text.empty()) return std::nullopt;
  return out;
}

}  // namespace ShellQuote
