#include "markdown/markdown_outline.h"

#include "kit/text/text_lines.h"

#include <QUuid>

#include "kit/text/graphemes.h"
#include "markdown/markdown_parser.h"

namespace MarkdownOutline {
std::vector<MarkdownHeading> headings(const QString& text) {
  // Positions come from the whole text's characters, so a CRLF pair (one character) does not
  // make later lines drift. They are counted forward from one heading to the next.
  const QStringView view(text);
  Graphemes::Boundary counted;

  std::vector<MarkdownHeading> out;
  qsizetype fenced = 0;  // the open block's fence length
  qsizetype lineStart = 0;
  while (lineStart <= text.size()) {
    qsizetype lineEnd = text.indexOf(u'\n', lineStart);
    if (lineEnd < 0) lineEnd = text.size();
    qsizetype contentEnd = lineEnd;
    // A CR before the line feed belongs to the terminator, not to the title.
    if (contentEnd > lineStart && text.at(contentEnd - 1) == u'\r') --contentEnd;
    qsizetype indent = 0;
    while (lineStart + indent < contentEnd && TextLines::isSpaceOrTab(text.at(lineStart + indent))) ++indent;
    // Only a line that starts with '#' or '`' can be a heading or a fence.
    const QChar first = lineStart + indent < contentEnd ? text.at(lineStart + indent) : QChar();
    if (first != u'#' && first != u'`') {
      lineStart = lineEnd + 1;
      continue;
    }
    const QString trimmed = TextLines::trimSpacesAndTabs(text.mid(lineStart, contentEnd - lineStart));
    const qsizetype fence = MarkdownParser::fenceLength(trimmed);
    if (fenced ? fence >= fenced : fence > 0) {
      fenced = fenced ? 0 : fence;
    } else if (!fenced) {
      if (auto parsed = MarkdownParser::heading(trimmed)) {
        counted = Graphemes::boundaryAtOrBefore(view, lineStart + indent, counted);
        MarkdownHeading heading;
        heading.level = parsed->level;
        heading.title = parsed->title;
        heading.offset = counted.characters;
        out.push_back(std::move(heading));
      }
    }
    lineStart = lineEnd + 1;
  }
  const qsizetype total = counted.characters + Graphemes::count(view.sliced(counted.utf16));

  QStringList stack;
  for (size_t i = 0; i < out.size(); ++i) {
    MarkdownHeading& h = out[i];
    qsizetype end = total;
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (out[j].level <= h.level) {
        end = out[j].offset;
        break;
      }
    }
    h.rangeStart = h.offset;
    h.rangeEnd = std::max(h.offset, std::min(total, end));

    stack = stack.mid(0, h.level - 1);
    while (stack.size() < h.level - 1) stack.append(QString());
    stack.append(h.title);
    for (const QString& entry : stack)
      if (!entry.isEmpty()) h.path.append(entry);
  }
  return out;
}

std::optional<MarkdownHeading> section(const QString& text, const QString& query) {
  const std::vector<MarkdownHeading> all = headings(text);
  const QString trimmed = TextLines::trimSpacesAndTabs(query);
  if (trimmed.isEmpty()) return std::nullopt;

  QStringList parts;
  for (const QString& part : trimmed.split(u'>')) {
    const QString p = TextLines::trimSpacesAndTabs(part);
    if (!p.isEmpty()) parts.append(p);
  }
  if (parts.size() > 1) {
    for (const MarkdownHeading& h : all) {
      if (h.path.size() != parts.size()) continue;
      bool same = true;
      for (qsizetype i = 0; same && i < parts.size(); ++i)
        same = h.path.at(i).toLower() == parts.at(i).toLower();
      if (same) return h;
    }
  }
  const QString title = parts.isEmpty() ? trimmed : parts.last();
  const QString lower = title.toLower();
  for (const MarkdownHeading& h : all)
    if (h.title == title) return h;
  for (const MarkdownHeading& h : all)
    if (h.title.toLower() == lower) return h;
  for (const MarkdownHeading& h : all)
    if (h.title.toLower().startsWith(lower)) return h;
  return std::nullopt;
}

QString body(const MarkdownHeading& heading, const QString& text) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  const auto total = static_cast<qsizetype>(bounds.size()) - 1;
  const qsizetype lower = std::clamp<qsizetype>(heading.rangeStart, 0, total);
  const qsizetype upper = std::max(lower, std::clamp<qsizetype>(heading.rangeEnd, 0, total));
  qsizetype from = bounds[lower];
  qsizetype to = bounds[upper];
  while (from < to && TextLines::isLineBreak(text.at(from))) ++from;
  while (to > from && TextLines::isLineBreak(text.at(to - 1))) --to;
  return text.mid(from, to - from);
}

std::optional<MarkdownHeading> heading(qsizetype position, const QString& text) {
  return heading(position, headings(text));
}

std::optional<MarkdownHeading> heading(qsizetype position, const std::vector<MarkdownHeading>& all) {
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->contains(position) || it->offset == position) return *it;
  return std::nullopt;
}

QString uniqueTitle(const QString& title, const QSet<QString>& taken) {
  QString base = title.trimmed();
  if (base.isEmpty()) base = QStringLiteral("Nota");
  if (!taken.contains(base)) return base;
  for (int n = 2; n <= 99; ++n) {
    const QString candidate = base + QStringLiteral(" (") + QString::number(n) + u')';
    if (!taken.contains(candidate)) return candidate;
  }
  const QString suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper();
  return base + QStringLiteral(" (") + suffix + u')';
}

}  // namespace MarkdownOutline
