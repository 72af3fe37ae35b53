#include "card/selection_paste.h"

namespace {

// The C0 controls that go, as bits 0 to 31: all but TAB, LF and CR.
constexpr unsigned kRemovedC0 = ~((1u << 9) | (1u << 10) | (1u << 13));

// A C0 control other than TAB, LF and CR, DEL, or a C1 control; without branches, since it runs
// once per character of a selection.
bool removedControl(char16_t c) {
  const bool c0 = (c < 0x20) & ((kRemovedC0 >> (c & 31u)) & 1u);
  const bool delOrC1 = char16_t(c - 0x7F) <= 0x20;
  return c0 | delOrC1;
}

}  // namespace

namespace SelectionPaste {

// One pass over the text without a branch per character: each character is written at the end
// of the kept ones and counted only when it is kept, so a megabyte is cleaned in well under a
// millisecond.
QString cleaned(const QString& selection) {
  QString out(selection.size(), Qt::Uninitialized);
  const char16_t* from = reinterpret_cast<const char16_t*>(selection.utf16());
  const char16_t* const end = from + selection.size();
  char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
  char16_t* to = begin;
  for (; from != end; ++from) {
    *to = *from;
    to += !removedControl(*from);
  }
  while (to != begin && (to[-1] == u'\n' || to[-1] == u'\r')) --to;
  out.truncate(to - begin);
  return out;
}

Prepared prepare(const QString& selection, bool bracketedPaste) {
  QString text = cleaned(selection);
  if (text.isEmpty()) return {};
  if (!bracketedPaste && (text.contains(u'\n') || text.contains(u'\r'))) return {Verdict::multiline, {}};
  return {Verdict::type, std::move(text)};
}

}  // namespace SelectionPaste
