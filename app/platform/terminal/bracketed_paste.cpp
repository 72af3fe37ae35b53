#include "platform/terminal/bracketed_paste.h"

namespace {

constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";

}  // namespace

QByteArray BracketedPaste::wrapped(QByteArray text) {
  while (text.contains(kPasteStart) || text.contains(kPasteEnd)) {
    text.replace(QByteArray(kPasteStart), QByteArray());
    text.replace(QByteArray(kPasteEnd), QByteArray());
  }
  return kPasteStart + text + kPasteEnd;
}
