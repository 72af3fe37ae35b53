#include "kit/widgets/plain_tooltip.h"

#include <QTextDocument>

#include "kit/text/outside_text.h"

namespace PlainTooltip {
namespace {

QString withoutDirectionControls(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text)
    if (!OutsideText::isDirectionControl(c.unicode())) kept += c;
  return kept;
}

QString escapedParagraph(const QString& text) {
  QString body;
  for (const QChar c : text) {
    if (c == u'\n' || c.unicode() == 0x2028 || c.unicode() == 0x2029) body += QStringLiteral("<br>");
    else if (c == u'\r') continue;
    else body += QString(c).toHtmlEscaped();
  }
  return QStringLiteral("<p style=\"white-space:pre\">") + body + QStringLiteral("</p>");
}

}  // namespace

QString of(const QString& text) {
  // Judged after the controls are dropped: "<\u200Eb>" is no tag, "<b>" is.
  const QString kept = withoutDirectionControls(text);
  // QToolTip shows a text that Qt::mightBeRichText does not take for markup as plain text.
  return Qt::mightBeRichText(kept) ? escapedParagraph(kept) : kept;
}

}  // namespace PlainTooltip
