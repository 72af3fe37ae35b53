// Feeds arbitrary bytes as a selection: the first byte's low bit is the receiving program's
// bracketed-paste mode, the rest is decoded as UTF-8 (or, with the second bit, as UTF-16). What
// the rule lets through holds no C0 control other than TAB, LF and CR, no DEL and no C1 control,
// never ends in a line end and, with the mode off, holds no line break at all.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "card/selection_paste.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool allowed(char16_t c) {
  if (c == u'\t' || c == u'\n' || c == u'\r') return true;
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool bracketed = data[0] & 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const qsizetype length = qsizetype(size - 1);
  const QString selection = (data[0] & 2) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2)
                                          : QString::fromUtf8(bytes, length);
  const SelectionPaste::Prepared prepared = SelectionPaste::prepare(selection, bracketed);
  if (prepared.verdict != SelectionPaste::Verdict::type) {
    check(prepared.text.isEmpty());
    return 0;
  }
  check(!prepared.text.isEmpty());
  for (const QChar c : prepared.text) check(allowed(c.unicode()));
  check(!prepared.text.endsWith(u'\n') && !prepared.text.endsWith(u'\r'));
  if (!bracketed) check(!prepared.text.contains(u'\n') && !prepared.text.contains(u'\r'));
  return 0;
}
