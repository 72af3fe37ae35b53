#include "kit/text/outside_text.h"

#include <algorithm>

namespace OutsideText {
namespace {

bool breaksOrControls(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

bool isDirectionControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString oneLine(const QString& text, qsizetype maxChars) {
  QString line;
  const qsizetype limit = maxChars < 0 ? text.size() : maxChars;
  line.reserve(std::min(text.size(), limit));
  for (qsizetype i = 0; i < text.size() && line.size() < limit; ++i) {
    const char16_t c = text.at(i).unicode();
    if (isDirectionControl(c)) continue;
    if (breaksOrControls(c)) {
      line.append(QLatin1Char(' '));
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      line.append(text.at(i));
      line.append(text.at(++i));
    } else if (QChar::isSurrogate(c)) {
      line.append(QChar(QChar::ReplacementCharacter));
    } else {
      line.append(text.at(i));
    }
  }
  return line.left(limit);  // a pair at the limit is cut like any unit
}

QString menuText(const QString& text) { return oneLine(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace OutsideText
