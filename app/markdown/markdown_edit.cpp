#include "markdown/markdown_edit.h"

#include <QStringList>
#include <algorithm>

#include "kit/text/text_lines.h"

namespace MarkdownEdit {
namespace {

Utf16Range clamped(const QString& text, Utf16Range selection) {
  const qsizetype location = std::clamp<qsizetype>(selection.location, 0, text.size());
  const qsizetype length = std::clamp<qsizetype>(selection.length, 0, text.size() - location);
  return {location, length};
}

}  // namespace

Result toggleWrap(const QString& text, Utf16Range selection, const QString& marker) {
  const auto [loc, len] = clamped(text, selection);
  const qsizetype m = marker.size();
  const qsizetype total = text.size();
  if (loc >= m && loc + len + m <= total &&
      QStringView(text).mid(loc - m, m) == marker && QStringView(text).mid(loc + len, m) == marker) {
    QString out = text;
    out.remove(loc + len, m);
    out.remove(loc - m, m);
    return {out, {loc - m, len}};
  }
  QString out = text;
  out.insert(loc + len, marker);
  out.insert(loc, marker);
  return {out, {loc + m, len}};
}

Result togglePrefix(const QString& text, Utf16Range selection, const QString& prefix) {
  const Utf16Range lines = TextLines::lineRange(text, clamped(text, selection));
  QStringList pieces = text.mid(lines.location, lines.length).split(u'\n');
  bool finalLineFeed = false;
  if (pieces.size() >= 2 && pieces.last().isEmpty()) {
    pieces.removeLast();
    finalLineFeed = true;
  }
  const bool allPrefixed = std::all_of(pieces.begin(), pieces.end(), [&](const QString& line) {
    return TextLines::trimSpacesAndTabs(line).startsWith(prefix);
  });
  for (QString& line : pieces) {
    if (allPrefixed) {
      line.remove(line.indexOf(prefix), prefix.size());
    } else {
      line.prepend(prefix);
    }
  }
  QString block = pieces.join(u'\n');
  if (finalLineFeed) block += u'\n';
  QString out = text;
  out.replace(lines.location, lines.length, block);
  return {out, {lines.location, block.size()}};
}

}  // namespace MarkdownEdit
