#include "scm/unified_diff_parser.h"

#include "kit/text/graphemes.h"
#include "kit/text/native_name.h"
#include "scm/c_unquote.h"
#include "scm/git_status_queries.h"

namespace UnifiedDiffParser {

namespace {

const QString kHeaderSeparator = QStringLiteral("\ndiff --git ");
const QString kGitHeader = QStringLiteral("diff --git ");

// Counting characters is a full pass; a text with fewer UTF-16 units than the limit is under it.
bool overLimit(const QString& text) {
  if (text.size() <= GitWorktrees::kDiffCharacterLimit) return false;
  return Graphemes::count(text) > GitWorktrees::kDiffCharacterLimit;
}

DiffLine::Kind kindOf(QStringView line) {
  if (line.startsWith(u"+++") || line.startsWith(u"---") || line.startsWith(u"@@")) return DiffLine::Kind::header;
  if (line.startsWith(u'+')) return DiffLine::Kind::add;
  if (line.startsWith(u'-')) return DiffLine::Kind::remove;
  return DiffLine::Kind::context;
}

QList<DiffLine> linesOf(QStringView text) {
  QList<DiffLine> lines;
  qint64 id = 0;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = text.indexOf(u'\n', start);
    const QStringView line = end < 0 ? text.mid(start) : text.mid(start, end - start);
    lines.append(DiffLine{id++, line.toString(), kindOf(line)});
    if (end < 0) break;
    start = end + 1;
  }
  return lines;
}

// A name as a header line writes it: C-quoted ("\"b/x\\ty\"") or plain. A plain name drops the
// TAB git adds after names with a blank. None for a broken quote.
std::optional<QString> headerName(QStringView written) {
  if (written.startsWith(u'"')) {
    const auto quoted = CUnquote::read(written);
    if (!quoted) return std::nullopt;
    return NativeName::decode(quoted->bytes);
  }
  if (written.endsWith(u'\t')) written.chop(1);
  return written.toString();
}

std::optional<QString> withoutPrefix(const std::optional<QString>& name, QStringView prefix) {
  if (!name || !name->startsWith(prefix)) return std::nullopt;
  return name->mid(prefix.size());
}

// "a/X b/X" (either half quoted) when both halves name the same X.
std::optional<QString> samePathOfGitHeader(QStringView halves) {
  std::optional<QString> first;
  QStringView rest;
  if (halves.startsWith(u'"')) {
    const auto quoted = CUnquote::read(halves);
    if (!quoted) return std::nullopt;
    first = NativeName::decode(quoted->bytes);
    rest = halves.mid(quoted->length);
    if (!rest.startsWith(u' ')) return std::nullopt;
    rest = rest.mid(1);
    const auto second = withoutPrefix(headerName(rest), u"b/");
    const auto firstPath = withoutPrefix(first, u"a/");
    if (firstPath && second && *firstPath == *second) return firstPath;
    return std::nullopt;
  }
  // Unquoted: "a/" + X + " b/" + X, so X is (length - 5) / 2 characters.
  if (halves.size() < 5 || (halves.size() - 5) % 2 != 0) return std::nullopt;
  const qsizetype length = (halves.size() - 5) / 2;
  const QStringView x = halves.mid(2, length);
  if (!halves.startsWith(u"a/") || halves.mid(2 + length, 3) != u" b/" || halves.mid(5 + length) != x || x.isEmpty())
    return std::nullopt;
  return x.toString();
}

bool isBlankPiece(QStringView piece) {
  for (QChar c : piece)
    if (!c.isSpace()) return false;
  return true;
}

}  // namespace

QList<DiffLine> parse(const QString& text) { return parseWithinLimit(text).value_or(QList<DiffLine>{}); }

std::optional<QList<DiffLine>> parseWithinLimit(const QString& text) {
  if (text.isEmpty()) return QList<DiffLine>{};
  if (overLimit(text)) return std::nullopt;
  return linesOf(text);
}

std::optional<QString> sectionPath(QStringView piece) {
  std::optional<QString> renamed, plusName, minusName, gitHeaderName;
  qsizetype start = 0;
  while (start <= piece.size()) {
    qsizetype end = piece.indexOf(u'\n', start);
    if (end < 0) end = piece.size();
    const QStringView line = piece.mid(start, end - start);
    start = end + 1;
    if (line.startsWith(u"@@")) break;
    if (line.startsWith(u"rename to ")) renamed = headerName(line.mid(10));
    else if (line.startsWith(u"copy to ")) renamed = headerName(line.mid(8));
    else if (line.startsWith(u"+++ ") && line.mid(4) != u"/dev/null") plusName = withoutPrefix(headerName(line.mid(4)), u"b/");
    else if (line.startsWith(u"--- ") && line.mid(4) != u"/dev/null") minusName = withoutPrefix(headerName(line.mid(4)), u"a/");
    else if (line.startsWith(kGitHeader) && !gitHeaderName) gitHeaderName = samePathOfGitHeader(line.mid(kGitHeader.size()));
  }
  for (const auto& candidate : {renamed, plusName, minusName, gitHeaderName})
    if (candidate && !candidate->isEmpty()) return candidate;
  return std::nullopt;
}

QList<DiffFileSection> splitIntoFiles(const QString& text) {
  return splitIntoFilesWithinLimit(text).value_or(QList<DiffFileSection>{});
}

std::optional<QList<DiffFileSection>> splitIntoFilesWithinLimit(const QString& text) {
  if (text.isEmpty()) return QList<DiffFileSection>{};
  if (overLimit(text)) return std::nullopt;
  QList<DiffFileSection> sections;
  qsizetype start = 0;
  for (int number = 0;; ++number) {
    const qsizetype separator = text.indexOf(kHeaderSeparator, start);
    const QStringView body = QStringView(text).mid(start, separator < 0 ? text.size() - start : separator - start);
    const QString piece = number == 0 ? body.toString() : kGitHeader + body.toString();
    if (!isBlankPiece(piece)) {
      const QString name = sectionPath(piece).value_or(QStringLiteral("file-") + QString::number(number));
      sections.append(DiffFileSection{name, name, linesOf(piece)});
    }
    if (separator < 0) break;
    start = separator + kHeaderSeparator.size();
  }
  return sections;
}

}  // namespace UnifiedDiffParser
