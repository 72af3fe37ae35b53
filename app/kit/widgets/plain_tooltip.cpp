#include "kit/widgets/plain_tooltip.h"

#include "kit/text/outside_text.h"

namespace PlainTooltip {

QString of(const QString& text) {
  QString body;
  for (const QChar c : text) {
    if (OutsideText::isDirectionControl(c.unicode())) continue;
    if (c == u'\n' || c.unicode() == 0x2028 || c.unicode() == 0x2029) body += QStringLiteral("<br>");
    else if (c == u'\r') continue;
    else body += QString(c).toHtmlEscaped();
  }
  return QStringLiteral("<p style=\"white-space:pre\">") + body + QStringLiteral("</p>");
}

}  // namespace PlainTooltip
