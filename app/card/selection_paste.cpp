#include "card/selection_paste.h"

namespace {

bool keptControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

bool removedControl(char16_t c) { return (c < 0x20 && !keptControl(c)) || (c >= 0x7F && c <= 0x9F); }

}  // namespace

namespace SelectionPaste {

QString cleaned(const QString& selection) {
  QString out;
  out.reserve(selection.size());
  for (const QChar c : selection)
    if (!removedControl(c.unicode())) out.append(c);
  qsizetype end = out.size();
  while (end > 0 && (out[end - 1] == u'\n' || out[end - 1] == u'\r')) --end;
  out.truncate(end);
  return out;
}

Prepared prepare(const QString& selection, bool bracketedPaste) {
  QString text = cleaned(selection);
  if (text.isEmpty()) return {};
  if (!bracketedPaste && (text.contains(u'\n') || text.contains(u'\r'))) return {Verdict::multiline, {}};
  return {Verdict::type, std::move(text)};
}

}  // namespace SelectionPaste
