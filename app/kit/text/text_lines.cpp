#include "kit/text/text_lines.h"

#include <algorithm>

namespace TextLines {
namespace {

bool isTerminator(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

qsizetype lineStart(const QString& text, qsizetype position) {
  while (position > 0) {
    const QChar before = text.at(position - 1);
    if (isTerminator(before)) break;
    --position;
  }
  return position;
}

// The end of the line holding `position`, just past its terminator.
qsizetype lineEnd(const QString& text, qsizetype position) {
  const qsizetype n = text.size();
  while (position < n && !isTerminator(text.at(position))) ++position;
  if (position >= n) return n;
  if (text.at(position) == u'\r' && position + 1 < n && text.at(position + 1) == u'\n')
    return position + 2;
  return position + 1;
}

}  // namespace

Utf16Range lineRange(const QString& text, Utf16Range range) {
  const qsizetype n = text.size();
  const qsizetype location = std::clamp<qsizetype>(range.location, 0, n);
  const qsizetype last = range.length > 0 ? std::min(n, location + range.length) - 1 : location;
  qsizetype start = lineStart(text, location);
  // A position between CR and LF belongs to the line that the pair ends.
  if (start > 0 && start < n && text.at(start) == u'\n' && text.at(start - 1) == u'\r')
    start = lineStart(text, start - 1);
  qsizetype probe = std::max(last, start);
  if (probe < n && text.at(probe) == u'\n' && probe > start && text.at(probe - 1) == u'\r')
    probe -= 1;
  const qsizetype end = lineEnd(text, probe);
  return {start, end - start};
}

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == '\n' || u == '\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

QString trimSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTab(text.at(start))) ++start;
  while (end > start && isSpaceOrTab(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

QString oneLineName(const QString& text) {
  QString flat = text;
  for (QChar& c : flat) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) c = u' ';
  }
  return flat.trimmed();
}

}  // namespace TextLines
