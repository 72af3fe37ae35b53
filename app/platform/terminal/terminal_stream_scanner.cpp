#include "platform/terminal/terminal_stream_scanner.h"

#include <QChar>
#include <algorithm>

void TerminalStreamScanner::reset() {
  state_ = State::ground;
  stringHeadLength_ = 0;
  mark_ = PromptMark::none;
  modes_ = {};
  repeatable_ = false;
  text_.reset();
}

namespace {

// Whether libvterm gives a code point no width: combining marks, format characters, the Hangul
// medial vowels and final consonants. Unicode's newer tables may count more as such; that only
// cancels a REP that would have worked.
bool zeroWidth(char32_t c) {
  if (c >= 0x1160 && c <= 0x11FF) return true;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TerminalStreamScanner::noteLastPrinted(const char* data, std::size_t from, std::size_t end) {
  std::size_t last = end;
  while (last > from) {
    const auto c = static_cast<unsigned char>(data[last - 1]);
    if (c >= 0x20 && c != 0x7f) break;
    --last;  // controls print nothing
  }
  if (last == from) return;
  const auto c = static_cast<unsigned char>(data[last - 1]);
  if (c < 0x80) {
    repeatable_ = true;
    return;
  }
  // The last sequence, when it is whole within this text.
  std::size_t lead = last - 1;
  while (lead > from && last - lead < 4 && TerminalUtf8Guard::isContinuation(data[lead])) --lead;
  const auto first = static_cast<unsigned char>(data[lead]);
  const std::size_t length = TerminalUtf8Guard::sequenceLength(first);
  if (length < 2 || length != last - lead) {
    repeatable_ = false;
    return;
  }
  char32_t code = first & (0x7F >> length);
  for (std::size_t i = lead + 1; i < last; ++i) code = (code << 6) | (static_cast<unsigned char>(data[i]) & 0x3F);
  repeatable_ = code <= 0x10FFFF && !zeroWidth(code);
}

void TerminalStreamScanner::beginSequence() {
  separators_ = 0;
  parameters_[0] = 0;
  parameterPresent_ = false;
  privateLeader_ = false;
  otherLeader_ = false;
  intermediate_ = false;
}

void TerminalStreamScanner::finishSequence(unsigned char final) {
  if (!privateLeader_ && !otherLeader_ && !intermediate_) {
    // DECSTBM and DECSLRM (libvterm takes CSI s as DECSLRM, in force under mode 69): the first
    // argument is the margin.
    const int first = std::max(parameters_[0], 1) - 1;
    if (final == 'r') modes_.marginTop = first;
    if (final == 's') modes_.marginLeft = first;
    return;
  }
  if (!privateLeader_ || otherLeader_ || intermediate_ || (final != 'h' && final != 'l')) return;
  if (!parameterPresent_) return;
  for (int i = 0; i <= separators_; ++i) setPrivateMode(parameters_[i], final == 'h');
}

void TerminalStreamScanner::setPrivateMode(int mode, bool on) {
  switch (mode) {
    case 9:
      modes_.x10Mouse = on;
      break;
    case 1000:
    case 1002:
    case 1003:
      // The reporting modes replace one another; a newer one ends X10 reporting.
      if (on) modes_.x10Mouse = false;
      break;
    case 1006:
      modes_.sgrMouse = on;
      break;
    case 2004:
      modes_.bracketedPaste = on;
      break;
    case 69:
      modes_.leftRightMargins = on;
      break;
    default:
      break;
  }
}

// "133;A" starts a prompt; "133;C" (a command's output begins) and "133;D" (it ended) close it.
// Further arguments may follow a ';'; "133;B" (the prompt ends, the input begins) changes nothing.
TerminalStreamScanner::PromptMark TerminalStreamScanner::promptMarkOfString() const {
  if (!osc_ || stringHeadLength_ < 5 || std::memcmp(stringHead_, "133;", 4) != 0) return PromptMark::none;
  if (stringHeadLength_ > 5 && stringHead_[5] != ';') return PromptMark::none;
  switch (stringHead_[4]) {
    case 'A':
      return PromptMark::promptStart;
    case 'C':
    case 'D':
      return PromptMark::promptOver;
    default:
      return PromptMark::none;
  }
}
