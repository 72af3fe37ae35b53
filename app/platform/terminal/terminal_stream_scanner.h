// Looks at the bytes a program writes before libvterm parses them.
//
// The libvterm this build links stores control-sequence arguments in a fixed array without a
// bound check, so a sequence such as ESC [ followed by many ':' or ';' writes past it. The
// scanner follows libvterm's parser closely enough to know when it is collecting arguments and
// drops the separators beyond what the array holds (the sequence is garbage either way).
//
// It also notes the modes libvterm does not report: X10 mouse reporting (mode 9), the SGR mouse
// encoding (1006), bracketed paste (2004) and the application keypad (DECKPAM / DECKPNM).
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstring>

class TerminalStreamScanner {
 public:
  struct Modes {
    bool x10Mouse = false;
    bool sgrMouse = false;
    bool bracketedPaste = false;
    bool applicationKeypad = false;
    friend bool operator==(const Modes&, const Modes&) = default;
  };

  // Separators libvterm can take within one sequence (its array holds 16 arguments).
  static constexpr int kMaxSeparators = 15;

  // Passes the bytes to `sink(const char*, size_t)` in order, leaving out excess separators.
  template <typename Sink>
  void scan(const char* data, std::size_t length, Sink&& sink);

  const Modes& modes() const { return modes_; }
  void reset();

 private:
  enum class State : quint8 { ground, escape, escapeIntermediate, csiLeader, csiParameters, csiIntermediate };
  static constexpr int kMaxParameters = kMaxSeparators + 1;

  // Handles one byte outside the ground state; false when the byte must not reach libvterm.
  bool step(unsigned char c);
  void beginSequence();
  void finishSequence(unsigned char final);
  void setPrivateMode(int mode, bool on);

  State state_ = State::ground;
  int separators_ = 0;
  int parameters_[kMaxParameters]{};
  bool parameterPresent_ = false;
  bool privateLeader_ = false;
  bool otherLeader_ = false;
  bool intermediate_ = false;
  Modes modes_;
};

template <typename Sink>
void TerminalStreamScanner::scan(const char* data, std::size_t length, Sink&& sink) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < length) {
    if (state_ == State::ground) {
      const void* escape = std::memchr(data + i, 0x1b, length - i);
      if (!escape) break;
      i = static_cast<std::size_t>(static_cast<const char*>(escape) - data) + 1;
      state_ = State::escape;
      continue;
    }
    if (!step(static_cast<unsigned char>(data[i]))) {
      if (i > start) sink(data + start, i - start);
      start = i + 1;
    }
    ++i;
  }
  if (length > start) sink(data + start, length - start);
}
