#include "platform/terminal/terminal_stream_scanner.h"

namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1a;

bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
// Controls libvterm executes without leaving the sequence it is in (NUL and DEL it ignores).
bool isInlineControl(unsigned char c) {
  return (c < 0x20 && c != kEscape && c != kCancel && c != kSubstitute) || c == 0x7f;
}

}  // namespace

void TerminalStreamScanner::reset() {
  state_ = State::ground;
  modes_ = {};
}

void TerminalStreamScanner::beginSequence() {
  separators_ = 0;
  parameters_[0] = 0;
  parameterPresent_ = false;
  privateLeader_ = false;
  otherLeader_ = false;
  intermediate_ = false;
}

bool TerminalStreamScanner::step(unsigned char c) {
  if (c == kCancel || c == kSubstitute) {
    state_ = State::ground;
    return true;
  }
  if (c == kEscape) {
    state_ = State::escape;
    return true;
  }
  if (isInlineControl(c)) return true;

  switch (state_) {
    case State::ground:
      return true;
    case State::escape:
      if (c == '[') {
        beginSequence();
        state_ = State::csiLeader;
      } else if (isIntermediate(c)) {
        state_ = State::escapeIntermediate;
      } else if (c >= 0x30 && c <= 0x7e) {
        if (c == 'c') modes_ = {};  // RIS: full reset
        if (c == '=' || c == '>') modes_.applicationKeypad = c == '=';
        state_ = State::ground;
      }
      // libvterm stays in its escape state on any other byte.
      return true;
    case State::escapeIntermediate:
      if (c >= 0x30 && c <= 0x7e) state_ = State::ground;
      return true;
    case State::csiLeader:
      if (c >= 0x3c && c <= 0x3f) {
        (c == '?' ? privateLeader_ : otherLeader_) = true;
        return true;
      }
      state_ = State::csiParameters;
      [[fallthrough]];
    case State::csiParameters:
      if (c >= '0' && c <= '9') {
        int& value = parameters_[separators_];
        if (value < 100000) value = value * 10 + (c - '0');
        parameterPresent_ = true;
        return true;
      }
      if (c == ';' || c == ':') {
        if (separators_ >= kMaxSeparators) return false;
        parameters_[++separators_] = 0;
        return true;
      }
      state_ = State::csiIntermediate;
      [[fallthrough]];
    case State::csiIntermediate:
      if (isIntermediate(c)) {
        intermediate_ = true;
        return true;
      }
      if (isFinal(c)) finishSequence(c);
      state_ = State::ground;
      return true;
  }
  return true;
}

void TerminalStreamScanner::finishSequence(unsigned char final) {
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
    default:
      break;
  }
}
