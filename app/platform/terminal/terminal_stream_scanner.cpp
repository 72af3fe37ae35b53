#include "platform/terminal/terminal_stream_scanner.h"

#include <algorithm>


void TerminalStreamScanner::reset() {
  state_ = State::ground;
  modes_ = {};
  printed_ = false;
  text_.reset();
}

void TerminalStreamScanner::notePrinted(const char* data, std::size_t length) {
  for (std::size_t i = 0; i < length && !printed_; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    printed_ = c >= 0x20 && c != 0x7f;
  }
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
