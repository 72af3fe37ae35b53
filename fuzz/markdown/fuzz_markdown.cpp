// Any text through the markdown readers: nothing may crash or trip a sanitizer, every inline run
// and every highlight piece must lie inside its text on whole characters (never between the two
// halves of a surrogate pair), and the tilde escaping may only add backslashes.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "markdown/view/markdown_block_spans.h"
#include "markdown/markdown_inline.h"
#include "markdown/markdown_parser.h"
#include "markdown/markdown_highlighter.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// A boundary inside `text` that does not split a surrogate pair.
bool onWholeUnits(const QString& text, qsizetype at) {
  if (at < 0 || at > text.size()) return false;
  if (at == 0 || at == text.size()) return true;
  return !(text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate());
}

void checkRuns(const MarkdownInline::Rendered& r) {
  qsizetype end = 0;
  for (const auto& run : r.runs) {
    require(run.length > 0 && run.start >= end && run.styles != 0);
    require(onWholeUnits(r.text, run.start) && onWholeUnits(r.text, run.start + run.length));
    require(((run.styles & MarkdownInline::link) != 0) || run.url.isEmpty());
    end = run.start + run.length;
  }
  require(end <= r.text.size());
}

void checkBlocks(const QString& text) {
  for (const MarkdownBlock& b : MarkdownParser::parse(text)) {
    if (b.kind == MarkdownBlock::Kind::heading) require(b.level >= 1 && b.level <= 6);
    if (b.kind != MarkdownBlock::Kind::code) checkRuns(MarkdownInline::attributed(b.text, true));
  }
}

void checkEscaping(const QString& text) {
  const QString escaped = MarkdownInline::escapingAccidentalStrikethrough(text);
  const qsizetype added = escaped.size() - text.size();
  require(added >= 0);
  require(escaped.count(u'\\') == text.count(u'\\') + added);
  require(escaped.count(u'~') == text.count(u'~'));
}

void checkHighlight(const QString& text) {
  std::vector<Utf16Range> lines;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = text.indexOf(u'\n', start);
    lines.push_back({start, (end < 0 ? text.size() : end) - start});
    if (end < 0) break;
    start = end + 1;
  }
  const auto pieces = MarkdownBlockSpans::cut(MarkdownHighlighter::spans(text), text.size(), lines);
  require(pieces.size() == lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const QString line = text.mid(lines[i].location, lines[i].length);
    for (const auto& piece : pieces[i]) {
      require(piece.length > 0 && piece.start >= 0 && piece.start + piece.length <= line.size());
      require(onWholeUnits(line, piece.start) && onWholeUnits(line, piece.start + piece.length));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  checkBlocks(text);
  checkEscaping(text);
  checkRuns(MarkdownInline::parse(text));
  checkRuns(MarkdownInline::attributed(text, false));
  checkHighlight(text);
  return 0;
}
