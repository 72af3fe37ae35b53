#include "markdown/markdown_inline.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace MarkdownInline {
namespace {

// Parentheses a bare link destination may nest before it stops being one.
constexpr int kMaxDestinationParens = 32;
constexpr qsizetype kMemoLimit = 256;

bool isAsciiPunctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}
bool isInlineWhitespace(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || QChar::category(c) == QChar::Separator_Space;
}
bool isInlinePunctuation(char32_t c) { return isAsciiPunctuation(c) || QChar::isPunct(c); }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiAlnum(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9'); }

bool isInlineSpecial(QChar c) {
  switch (c.unicode()) {
    case u'\\': case u'`': case u'*': case u'_': case u'~': case u'[': case u']': case u'!': case u'<':
      return true;
    default:
      return false;
  }
}

struct InlineNode {
  enum class Kind { text, open, close };
  Kind kind = Kind::text;
  QString text;        // a text node's characters
  unsigned style = 0;  // the style a marker opens or closes; `code` on a code span's text
  QString url;         // a link's opening marker
  int prev = -1;
  int next = -1;
};

// A run of '*', '_' or '~' that may open or close emphasis or strikethrough.
struct InlineDelimiter {
  int node = -1;
  QChar ch;
  int count = 0;     // characters left unmatched
  int original = 0;  // the run's length as written
  bool canOpen = false;
  bool canClose = false;
  int prev = -1;
  int next = -1;
};

struct InlineBracket {
  int node = -1;
  bool image = false;
  bool active = true;
  int delimiterBelow = -1;  // the delimiter stack's top when the bracket opened
};

struct LinkDestination {
  QString url;
  qsizetype end = 0;  // just after the closing parenthesis
};

class InlineParser {
 public:
  explicit InlineParser(const QString& source) : s_(source), n_(source.size()) {}

  Rendered run() {
    qsizetype i = 0;
    while (i < n_) {
      const QChar c = s_.at(i);
      if (!isInlineSpecial(c)) {
        qsizetype j = i + 1;
        while (j < n_ && !isInlineSpecial(s_.at(j))) ++j;
        pending_.append(QStringView(s_).mid(i, j - i));
        i = j;
        continue;
      }
      switch (c.unicode()) {
        case u'\\': i = backslash(i); break;
        case u'`': i = backticks(i); break;
        case u'*': case u'_': case u'~': i = delimiterRun(i); break;
        case u'[': i = openBracket(i, false); break;
        case u'!':
          if (i + 1 < n_ && s_.at(i + 1) == u'[') {
            i = openBracket(i, true);
          } else {
            pending_.append(c);
            ++i;
          }
          break;
        case u']': i = closeBracket(i); break;
        case u'<': i = angle(i); break;
        default: pending_.append(c); ++i; break;
      }
    }
    flush();
    processEmphasis(-1);
    return render();
  }

 private:
  // ---- nodes ----
  int link(InlineNode node, int prev, int next) {
    node.prev = prev;
    node.next = next;
    nodes_.push_back(std::move(node));
    const int index = static_cast<int>(nodes_.size()) - 1;
    if (prev >= 0) nodes_[prev].next = index; else head_ = index;
    if (next >= 0) nodes_[next].prev = index; else tail_ = index;
    return index;
  }
  int append(InlineNode node) { return link(std::move(node), tail_, -1); }
  int insertAfter(int at, InlineNode node) { return link(std::move(node), at, nodes_[at].next); }
  int insertBefore(int at, InlineNode node) { return link(std::move(node), nodes_[at].prev, at); }
  int appendText(const QString& text, unsigned style = 0) {
    InlineNode node;
    node.text = text;
    node.style = style;
    return append(std::move(node));
  }
  static InlineNode marker(InlineNode::Kind kind, unsigned style, const QString& url = {}) {
    InlineNode node;
    node.kind = kind;
    node.style = style;
    node.url = url;
    return node;
  }
  void flush() {
    if (pending_.isEmpty()) return;
    appendText(pending_);
    pending_.clear();
  }

  // ---- characters around a position: the text's ends count as white space ----
  char32_t codePointBefore(qsizetype i) const {
    if (i <= 0) return U'\n';
    const QChar low = s_.at(i - 1);
    if (low.isLowSurrogate() && i >= 2 && s_.at(i - 2).isHighSurrogate())
      return QChar::surrogateToUcs4(s_.at(i - 2), low);
    return low.unicode();
  }
  char32_t codePointAt(qsizetype i) const {
    if (i >= n_) return U'\n';
    const QChar high = s_.at(i);
    if (high.isHighSurrogate() && i + 1 < n_ && s_.at(i + 1).isLowSurrogate())
      return QChar::surrogateToUcs4(high, s_.at(i + 1));
    return high.unicode();
  }
  qsizetype runLength(qsizetype i, QChar c) const {
    qsizetype j = i;
    while (j < n_ && s_.at(j) == c) ++j;
    return j - i;
  }

  // ---- escapes ----
  qsizetype backslash(qsizetype i) {
    if (i + 1 < n_ && isAsciiPunctuation(s_.at(i + 1).unicode())) {
      pending_.append(s_.at(i + 1));
      return i + 2;
    }
    if (i + 1 < n_ && s_.at(i + 1) == u'\n') {  // a hard line break: the line break stays
      pending_.append(u'\n');
      return i + 2;
    }
    pending_.append(u'\\');
    return i + 1;
  }

  // ---- code spans ----
  // The start of the first run of exactly `length` backticks at or after `from`, or -1. The runs
  // are indexed once, and openers come in text order, so each length's cursor only moves forward.
  qsizetype closingBackticks(qsizetype from, qsizetype length) {
    if (!backtickRunsIndexed_) {
      backtickRunsIndexed_ = true;
      for (qsizetype i = 0; i < n_;) {
        if (s_.at(i) != u'`') {
          ++i;
          continue;
        }
        const qsizetype len = runLength(i, u'`');
        backtickRuns_[len].starts.push_back(i);
        i += len;
      }
    }
    auto found = backtickRuns_.find(length);
    if (found == backtickRuns_.end()) return -1;
    RunIndex& runs = found->second;
    while (runs.cursor < runs.starts.size() && runs.starts[runs.cursor] < from) ++runs.cursor;
    return runs.cursor < runs.starts.size() ? runs.starts[runs.cursor] : -1;
  }

  qsizetype backticks(qsizetype i) {
    const qsizetype length = runLength(i, u'`');
    const qsizetype close = closingBackticks(i + length, length);
    if (close < 0) {
      pending_.append(QStringView(s_).mid(i, length));
      return i + length;
    }
    QString content = s_.mid(i + length, close - i - length);
    content.replace(u'\n', u' ');
    const bool onlySpaces = std::all_of(content.cbegin(), content.cend(), [](QChar c) { return c == u' '; });
    if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ') && !onlySpaces)
      content = content.mid(1, content.size() - 2);
    flush();
    appendText(content, Style::code);
    return close + length;
  }

  // ---- emphasis and strikethrough delimiters ----
  qsizetype delimiterRun(qsizetype i) {
    const QChar c = s_.at(i);
    const qsizetype length = runLength(i, c);
    if (c == u'~' && length > 2) {  // three or more tildes strike nothing
      pending_.append(QStringView(s_).mid(i, length));
      return i + length;
    }
    const char32_t before = codePointBefore(i);
    const char32_t after = codePointAt(i + length);
    const bool spaceBefore = isInlineWhitespace(before), spaceAfter = isInlineWhitespace(after);
    const bool punctBefore = isInlinePunctuation(before), punctAfter = isInlinePunctuation(after);
    const bool leftFlanking = !spaceAfter && (!punctAfter || spaceBefore || punctBefore);
    const bool rightFlanking = !spaceBefore && (!punctBefore || spaceAfter || punctAfter);
    bool canOpen = leftFlanking;
    bool canClose = rightFlanking;
    if (c == u'_') {
      canOpen = leftFlanking && (!rightFlanking || punctBefore);
      canClose = rightFlanking && (!leftFlanking || punctAfter);
    }
    flush();
    const int node = appendText(s_.mid(i, length));
    if (canOpen || canClose) {
      InlineDelimiter d;
      d.node = node;
      d.ch = c;
      d.count = d.original = static_cast<int>(length);
      d.canOpen = canOpen;
      d.canClose = canClose;
      d.prev = top_;
      delimiters_.push_back(d);
      const int index = static_cast<int>(delimiters_.size()) - 1;
      if (top_ >= 0) delimiters_[top_].next = index;
      top_ = index;
    }
    return i + length;
  }

  void removeDelimiter(int d, std::array<int, 14>& bottoms) {
    InlineDelimiter& del = delimiters_[d];
    if (del.prev >= 0) delimiters_[del.prev].next = del.next;
    if (del.next >= 0) delimiters_[del.next].prev = del.prev;
    else top_ = del.prev;
    for (int& bottom : bottoms)
      if (bottom == d) bottom = del.prev;
  }

  // The search floor of a closer: the openers at or below it are known not to match closers of
  // the same kind, so no opener is looked at twice.
  static int bottomKey(const InlineDelimiter& d) {
    if (d.ch == u'~') return 12 + (d.original - 1);
    return (d.ch == u'_' ? 6 : 0) + (d.original % 3) + (d.canOpen ? 3 : 0);
  }

  static bool pairs(const InlineDelimiter& opener, const InlineDelimiter& closer) {
    if (closer.ch == u'~') return opener.count == closer.count;
    // The rule of three: a run that can both open and close pairs with another only when their
    // lengths do not add up to a multiple of three, unless both are multiples of three.
    if ((opener.canClose || closer.canOpen) && (opener.original + closer.original) % 3 == 0 &&
        !(opener.original % 3 == 0 && closer.original % 3 == 0))
      return false;
    return true;
  }

  void processEmphasis(int stackBottom) {
    std::array<int, 14> bottoms;
    bottoms.fill(stackBottom);
    int closer = -1;
    for (int d = top_; d != stackBottom && d >= 0; d = delimiters_[d].prev) closer = d;
    while (closer >= 0) {
      if (!delimiters_[closer].canClose) {
        closer = delimiters_[closer].next;
        continue;
      }
      const int key = bottomKey(delimiters_[closer]);
      int opener = delimiters_[closer].prev;
      bool found = false;
      while (opener >= 0 && opener != stackBottom && opener != bottoms[key]) {
        const InlineDelimiter& o = delimiters_[opener];
        if (o.ch == delimiters_[closer].ch && o.canOpen && pairs(o, delimiters_[closer])) {
          found = true;
          break;
        }
        opener = o.prev;
      }
      if (!found) {
        bottoms[key] = delimiters_[closer].prev;
        const int next = delimiters_[closer].next;
        if (!delimiters_[closer].canOpen) removeDelimiter(closer, bottoms);
        closer = next;
        continue;
      }
      closer = pair(opener, closer, bottoms);
    }
    while (top_ >= 0 && top_ != stackBottom) removeDelimiter(top_, bottoms);
  }

  // Matches an opener with a closer; returns the closer to look at next.
  int pair(int opener, int closer, std::array<int, 14>& bottoms) {
    InlineDelimiter& o = delimiters_[opener];
    InlineDelimiter& c = delimiters_[closer];
    const int used = c.ch == u'~' ? c.count : (c.count >= 2 && o.count >= 2 ? 2 : 1);
    const unsigned style = c.ch == u'~' ? Style::strike : used == 2 ? Style::bold : Style::italic;
    o.count -= used;
    c.count -= used;
    nodes_[o.node].text.chop(used);
    nodes_[c.node].text.remove(0, used);
    // Outer pairs are matched after inner ones, so their markers go nearest the delimiters.
    insertAfter(o.node, marker(InlineNode::Kind::open, style));
    insertBefore(c.node, marker(InlineNode::Kind::close, style));
    for (int d = c.prev; d != opener;) {
      const int below = delimiters_[d].prev;
      removeDelimiter(d, bottoms);
      d = below;
    }
    if (o.count == 0) removeDelimiter(opener, bottoms);
    if (c.count > 0) return closer;
    const int next = c.next;
    removeDelimiter(closer, bottoms);
    return next;
  }

  // ---- links ----
  qsizetype openBracket(qsizetype i, bool image) {
    flush();
    InlineBracket bracket;
    bracket.node = appendText(image ? QStringLiteral("![") : QStringLiteral("["));
    bracket.image = image;
    bracket.delimiterBelow = top_;
    brackets_.push_back(bracket);
    return i + (image ? 2 : 1);
  }

  qsizetype closeBracket(qsizetype i) {
    if (brackets_.empty()) {
      pending_.append(u']');
      return i + 1;
    }
    const InlineBracket opener = brackets_.back();
    std::optional<LinkDestination> destination;
    if (opener.active && i + 1 < n_ && s_.at(i + 1) == u'(') destination = inlineDestination(i + 2);
    brackets_.pop_back();
    if (!destination) {  // no reference definitions exist here, so "[text]" stays literal
      pending_.append(u']');
      return i + 1;
    }
    flush();
    processEmphasis(opener.delimiterBelow);
    InlineNode& open = nodes_[opener.node];
    open.text.clear();
    if (opener.image) return destination->end;  // an image shows its description, never its source
    open.kind = InlineNode::Kind::open;
    open.style = Style::link;
    open.url = destination->url;
    append(marker(InlineNode::Kind::close, Style::link));
    // Links do not nest: the brackets still open before this one can no longer make links.
    for (auto it = brackets_.rbegin(); it != brackets_.rend(); ++it) {
      if (it->image) continue;
      if (!it->active) break;
      it->active = false;
    }
    return destination->end;
  }

  // Spaces and tabs, with at most one line break among them.
  qsizetype skipLinkSpace(qsizetype i) const {
    bool lineBreak = false;
    while (i < n_) {
      const QChar c = s_.at(i);
      if (c == u' ' || c == u'\t') {
        ++i;
      } else if (c == u'\n' && !lineBreak) {
        lineBreak = true;
        ++i;
      } else {
        break;
      }
    }
    return i;
  }

  // "(destination "title")" after the closing bracket; `i` is just after the parenthesis.
  std::optional<LinkDestination> inlineDestination(qsizetype i) {
    LinkDestination out;
    qsizetype q = skipLinkSpace(i);
    if (q < n_ && s_.at(q) == u'<') {
      qsizetype r = q + 1;
      for (;; ++r) {
        if (r >= n_) return std::nullopt;
        const QChar c = s_.at(r);
        if (c == u'\n' || c == u'<') return std::nullopt;
        if (c == u'>') break;
        if (c == u'\\' && r + 1 < n_ && isAsciiPunctuation(s_.at(r + 1).unicode())) ++r;
        out.url.append(s_.at(r));
      }
      q = r + 1;
    } else {
      int depth = 0;
      qsizetype r = q;
      while (r < n_) {
        const QChar c = s_.at(r);
        if (c == u'\\' && r + 1 < n_ && isAsciiPunctuation(s_.at(r + 1).unicode())) {
          out.url.append(s_.at(r + 1));
          r += 2;
          continue;
        }
        if (c == u'(') {
          if (++depth > kMaxDestinationParens) return std::nullopt;
        } else if (c == u')') {
          if (depth == 0) break;
          --depth;
        } else if (c.unicode() <= 0x20 || c.unicode() == 0x7F) {
          break;
        }
        out.url.append(c);
        ++r;
      }
      if (depth != 0) return std::nullopt;
      q = r;
    }
    const qsizetype afterDestination = q;
    q = skipLinkSpace(q);
    if (q < n_ && q > afterDestination && (s_.at(q) == u'"' || s_.at(q) == u'\'' || s_.at(q) == u'(')) {
      const qsizetype end = titleEnd(q);
      if (end < 0) return std::nullopt;
      q = skipLinkSpace(end);
    }
    if (q >= n_ || s_.at(q) != u')') return std::nullopt;
    out.end = q + 1;
    return out;
  }

  // Just after the title that opens at `i`, or -1. A title that runs to the end of the text
  // unclosed means every later title with the same opening character does too (each must follow
  // white space, so none starts inside an escape the first one read): that is remembered, and
  // repeated unclosed titles stay linear.
  qsizetype titleEnd(qsizetype i) {
    const QChar open = s_.at(i);
    const QChar close = open == u'(' ? QChar(u')') : open;
    const int kind = open == u'"' ? 0 : open == u'\'' ? 1 : 2;
    if (i >= unclosedTitleFrom_[kind]) return -1;
    for (qsizetype r = i + 1; r < n_; ++r) {
      const QChar c = s_.at(r);
      if (c == u'\\' && r + 1 < n_ && isAsciiPunctuation(s_.at(r + 1).unicode())) {
        ++r;
        continue;
      }
      if (c == close) return r + 1;
      if (open == u'(' && c == u'(') return -1;
    }
    unclosedTitleFrom_[kind] = i;
    return -1;
  }

  // ---- autolinks ----
  qsizetype angle(qsizetype i) {
    if (const qsizetype end = uriAutolinkEnd(i); end > 0) return autolink(i, end, QString());
    if (const qsizetype end = emailAutolinkEnd(i); end > 0) return autolink(i, end, QStringLiteral("mailto:"));
    pending_.append(u'<');  // raw HTML is never read as such
    return i + 1;
  }

  qsizetype autolink(qsizetype i, qsizetype end, const QString& scheme) {
    const QString address = s_.mid(i + 1, end - i - 2);
    flush();
    append(marker(InlineNode::Kind::open, Style::link, scheme + address));
    appendText(address);
    append(marker(InlineNode::Kind::close, Style::link));
    return end;
  }

  // "<scheme:...>": a scheme of 2 to 32 letters, digits, "+", "." or "-" starting with a letter,
  // then anything but white space, controls, "<" and ">". Returns the position after ">" or 0.
  qsizetype uriAutolinkEnd(qsizetype i) const {
    qsizetype r = i + 1;
    if (r >= n_ || !isAsciiLetter(s_.at(r))) return 0;
    ++r;
    while (r < n_ && r - i - 1 <= 32 &&
           (isAsciiAlnum(s_.at(r)) || s_.at(r) == u'+' || s_.at(r) == u'.' || s_.at(r) == u'-'))
      ++r;
    const qsizetype scheme = r - i - 1;
    if (scheme < 2 || scheme > 32 || r >= n_ || s_.at(r) != u':') return 0;
    for (++r; r < n_; ++r) {
      const QChar c = s_.at(r);
      if (c == u'>') return r + 1;
      if (c == u'<' || c.unicode() <= 0x20 || c.unicode() == 0x7F) return 0;
    }
    return 0;
  }

  static bool isEmailLocal(QChar c) {
    return isAsciiAlnum(c) || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(c);
  }

  // "<local@domain>" with the domain made of labels of letters, digits and inner hyphens.
  qsizetype emailAutolinkEnd(qsizetype i) const {
    qsizetype r = i + 1;
    while (r < n_ && isEmailLocal(s_.at(r))) ++r;
    if (r == i + 1 || r >= n_ || s_.at(r) != u'@') return 0;
    ++r;
    for (;;) {
      const qsizetype label = r;
      while (r < n_ && (isAsciiAlnum(s_.at(r)) || s_.at(r) == u'-') && r - label < 63) ++r;
      if (r == label || s_.at(label) == u'-' || s_.at(r - 1) == u'-') return 0;
      if (r >= n_) return 0;
      if (s_.at(r) == u'>') return r + 1;
      if (s_.at(r) != u'.') return 0;
      ++r;
    }
  }

  // ---- output ----
  Rendered render() const {
    Rendered out;
    int bold = 0, italic = 0, strike = 0;
    std::vector<const QString*> links;
    for (int i = head_; i >= 0; i = nodes_[i].next) {
      const InlineNode& node = nodes_[i];
      if (node.kind != InlineNode::Kind::text) {
        const int step = node.kind == InlineNode::Kind::open ? 1 : -1;
        switch (node.style) {
          case Style::bold: bold += step; break;
          case Style::italic: italic += step; break;
          case Style::strike: strike += step; break;
          case Style::link:
            if (step > 0) links.push_back(&node.url);
            else if (!links.empty()) links.pop_back();
            break;
          default: break;
        }
        continue;
      }
      if (node.text.isEmpty()) continue;
      unsigned styles = node.style;
      if (bold > 0) styles |= Style::bold;
      if (italic > 0) styles |= Style::italic;
      if (strike > 0) styles |= Style::strike;
      if (!links.empty()) styles |= Style::link;
      const qsizetype start = out.text.size();
      out.text.append(node.text);
      if (styles == 0) continue;
      const QString url = links.empty() ? QString() : *links.back();
      if (!out.runs.empty() && out.runs.back().start + out.runs.back().length == start &&
          out.runs.back().styles == styles && out.runs.back().url == url) {
        out.runs.back().length += node.text.size();
      } else {
        out.runs.push_back({start, node.text.size(), styles, url});
      }
    }
    return out;
  }

  struct RunIndex {
    std::vector<qsizetype> starts;
    size_t cursor = 0;
  };

  const QString& s_;
  const qsizetype n_;
  std::vector<InlineNode> nodes_;
  int head_ = -1;
  int tail_ = -1;
  std::vector<InlineDelimiter> delimiters_;
  int top_ = -1;
  std::vector<InlineBracket> brackets_;
  QString pending_;
  bool backtickRunsIndexed_ = false;
  std::unordered_map<qsizetype, RunIndex> backtickRuns_;
  std::array<qsizetype, 3> unclosedTitleFrom_{{n_ + 1, n_ + 1, n_ + 1}};
};

const QRegularExpression* loneTilde() {
  static const QRegularExpression* re = [] {
    auto* compiled = new QRegularExpression(QStringLiteral("(?<!~)~(?!~)"));
    return compiled->isValid() ? compiled : nullptr;
  }();
  return re;
}

const QRegularExpression* singleBacktickCodeSpan() {
  static const QRegularExpression* re = [] {
    auto* compiled = new QRegularExpression(QStringLiteral("`[^`]*`"));
    return compiled->isValid() ? compiled : nullptr;
  }();
  return re;
}

Rendered withoutLinkRuns(Rendered rendered) {
  std::vector<Run> runs;
  for (Run run : rendered.runs) {
    run.styles &= ~static_cast<unsigned>(Style::link);
    run.url.clear();
    if (run.styles == 0) continue;
    if (!runs.empty() && runs.back().start + runs.back().length == run.start && runs.back().styles == run.styles)
      runs.back().length += run.length;
    else
      runs.push_back(run);
  }
  rendered.runs = std::move(runs);
  return rendered;
}

QHash<QString, Rendered>& inlineMemo() {
  static QHash<QString, Rendered> entries;
  return entries;
}

}  // namespace

Rendered parse(const QString& markdown) { return InlineParser(markdown).run(); }

QString escapingAccidentalStrikethrough(const QString& text) {
  const QRegularExpression* tilde = loneTilde();
  if (!tilde) return text;
  std::vector<std::pair<qsizetype, qsizetype>> spans;  // [start, end) of the code spans
  if (const QRegularExpression* code = singleBacktickCodeSpan()) {
    for (auto it = code->globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      spans.emplace_back(match.capturedStart(), match.capturedEnd());
    }
  }
  std::vector<qsizetype> kept;
  size_t span = 0;
  for (auto it = tilde->globalMatch(text); it.hasNext();) {
    const qsizetype at = it.next().capturedStart();
    while (span < spans.size() && spans[span].second <= at) ++span;
    const bool inCode = span < spans.size() && spans[span].first <= at;
    if (!inCode) kept.push_back(at);
  }
  if (kept.size() < 2) return text;
  QString out = text;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) out.insert(*it, u'\\');
  return out;
}

Rendered attributed(const QString& text, bool keepingLinks) {
  Rendered rendered = parse(escapingAccidentalStrikethrough(text));
  return keepingLinks ? rendered : withoutLinkRuns(std::move(rendered));
}

Rendered cached(const QString& text, bool keepingLinks) {
  const QString key = keepingLinks ? text : QChar(u'\0') + text;
  QHash<QString, Rendered>& entries = inlineMemo();
  if (const auto found = entries.constFind(key); found != entries.constEnd()) return found.value();
  Rendered rendered = attributed(text, keepingLinks);
  if (entries.size() >= kMemoLimit) entries.clear();
  entries.insert(key, rendered);
  return rendered;
}

qsizetype memoSize() { return inlineMemo().size(); }

}  // namespace MarkdownInline
