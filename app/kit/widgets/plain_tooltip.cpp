#include "kit/widgets/plain_tooltip.h"

namespace PlainTooltip {
namespace {

bool breaksTheLine(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isDirectionControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString oneLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (isDirectionControl(c.unicode())) continue;
    out.append(breaksTheLine(c.unicode()) ? QChar(u' ') : c);
  }
  return out;
}

QString of(const QString& text) {
  QString body;
  for (const QChar c : text) {
    if (isDirectionControl(c.unicode())) continue;
    if (c == u'\n' || c.unicode() == 0x2028 || c.unicode() == 0x2029) body += QStringLiteral("<br>");
    else if (c == u'\r') continue;
    else body += QString(c).toHtmlEscaped();
  }
  return QStringLiteral("<p style=\"white-space:pre\">") + body + QStringLiteral("</p>");
}

}  // namespace PlainTooltip
