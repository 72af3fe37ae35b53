// Looks at the bytes a program writes before libvterm parses them.
//
// The libvterm this build links stores control-sequence arguments in a fixed array without a
// bound check, so a sequence such as ESC [ followed by many ':' or ';' writes past it. The
// scanner follows libvterm's parser closely enough to know when it is collecting arguments and
// drops the separators beyond what the array holds (the sequence is garbage either way).
//
// It also notes the modes libvterm does not report: X10 mouse reporting (mode 9), the SGR mouse
// encoding (1006), bracketed paste (2004) and the application keypad (DECKPAM / DECKPNM); and the
// top and left margins the program set (DECSTBM, and DECSLRM under mode 69), because libvterm
// keeps margins that no longer fit after the screen shrinks (see TerminalSurface::resize).
//
// REP (CSI b) repeats the last character printed, and when that has a width of 0 to this
// libvterm (nothing printed yet, or a combining or zero-width character) it repeats forever; such
// a REP is cancelled (CAN in place of its final byte). A character the scanner cannot tell
// counts as one of width 0.
//
// DECRC (ESC 8) in this libvterm puts back a saved cursor that a resize has left outside the
// screen, where the next character is written beyond the screen's buffer; it becomes
// CSI ? 1048 l, which restores the same cursor, pen and modes but within the screen.
//
// Inside an OSC or DCS string, this libvterm reads past the bytes it was given when the
// terminator (ESC \) has a control byte between its two bytes, or when its backslash starts a
// write after the string held a control byte. Control bytes between ESC and the backslash are
// dropped (they are garbage within the terminator either way), and a backslash that would start
// a write goes with an ESC of its own before it (libvterm takes a repeated ESC as one).
//
// Text reaches libvterm only as whole UTF-8 sequences (see TerminalUtf8Guard).
//
// Shells with prompt marks (OSC 133) say where their prompt starts ("A") and where a command's
// output begins and ends ("C", "D"). This libvterm loses the start of such a string when a write
// ends inside it, so the scanner reads the marks itself and reports each one once every byte up
// to its terminator has gone to libvterm (the cursor is then where the mark stands).
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/terminal/terminal_utf8_guard.h"

class TerminalStreamScanner {
 public:
  struct Modes {
    bool x10Mouse = false;
    bool sgrMouse = false;
    bool bracketedPaste = false;
    bool applicationKeypad = false;
    bool leftRightMargins = false;  // mode 69: the left and right margins are in force
    // The first row and column of the margins as asked (0-based, not yet bounded by the screen).
    int marginTop = 0;
    int marginLeft = 0;
    friend bool operator==(const Modes&, const Modes&) = default;
  };

  // A shell's prompt mark: its prompt starts here, or the prompt is over (a command runs or ran).
  enum class PromptMark : quint8 { none, promptStart, promptOver };
  struct IgnoreMarks {
    void operator()(PromptMark) const {}
  };

  // Separators libvterm can take within one sequence (its array holds 16 arguments).
  static constexpr int kMaxSeparators = 15;

  // Passes the bytes to `sink(const char*, size_t)` in order, leaving out excess separators, and
  // each prompt mark to `onMark(PromptMark)` right after its terminator went to the sink.
  template <typename Sink, typename OnMark = IgnoreMarks>
  void scan(const char* data, std::size_t length, Sink&& sink, OnMark&& onMark = OnMark{});
  // For sequences of the terminal's own, which hold no text: text held back from the program's
  // output stays held and follows them, instead of being cut off by them.
  template <typename Sink>
  void scanOwn(const char* data, std::size_t length, Sink&& sink) {
    const TerminalUtf8Guard held = std::exchange(text_, TerminalUtf8Guard{});
    scan(data, length, sink);
    text_ = held;
  }

  const Modes& modes() const { return modes_; }
  void reset();

 private:
  enum class State : quint8 {
    ground,
    escape,
    escapeIntermediate,
    csiLeader,
    csiParameters,
    csiIntermediate,
    string,        // OSC or DCS, until BEL, ST, CAN or SUB
    stringEscape,  // ESC inside such a string
  };
  static constexpr int kMaxParameters = kMaxSeparators + 1;

  enum class Step : quint8 { pass, drop, cancel, restoreCursor, endString };
  // Handles one byte outside the ground state: what reaches libvterm in its place.
  Step step(unsigned char c);
  Step stepInString(unsigned char c);
  void beginSequence();
  // After ESC (and intermediates) and a final byte: an OSC or DCS string begins, else the ground.
  void beginStringOrGround(unsigned char c) {
    const bool string = c == ']' || c == 'P';
    state_ = string ? State::string : State::ground;
    osc_ = c == ']';
    stringHeadLength_ = 0;
  }
  void finishSequence(unsigned char final);
  void setPrivateMode(int mode, bool on);
  // At the end of a string: the prompt mark it was, if any.
  PromptMark promptMarkOfString() const;
  // Notes whether the last character printed in text [from, end) is one REP can repeat.
  void noteLastPrinted(const char* data, std::size_t from, std::size_t end);

  State state_ = State::ground;
  int separators_ = 0;
  int parameters_[kMaxParameters]{};
  bool parameterPresent_ = false;
  bool privateLeader_ = false;
  bool otherLeader_ = false;
  bool intermediate_ = false;
  bool repeatable_ = false;  // the last character printed has a width libvterm can repeat
  // The first bytes of the OSC string being read (a DCS string keeps none).
  static constexpr int kStringHead = 6;
  bool osc_ = false;
  quint8 stringHeadLength_ = 0;
  char stringHead_[kStringHead]{};
  PromptMark mark_ = PromptMark::none;  // ended in the byte just read
  TerminalUtf8Guard text_;
  Modes modes_;
};

namespace terminal_stream_scanner_detail {

inline constexpr unsigned char kEscape = 0x1b;
inline constexpr unsigned char kCancel = 0x18;
inline constexpr unsigned char kSubstitute = 0x1a;

inline bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
inline bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
// Controls libvterm executes without leaving the sequence it is in (NUL and DEL it ignores).
inline bool isInlineControl(unsigned char c) {
  return (c < 0x20 && c != kEscape && c != kCancel && c != kSubstitute) || c == 0x7f;
}

}  // namespace terminal_stream_scanner_detail

// Inline: it runs for every byte of every control sequence.
inline TerminalStreamScanner::Step TerminalStreamScanner::step(unsigned char c) {
  using namespace terminal_stream_scanner_detail;
  if (c == kCancel || c == kSubstitute) {
    state_ = State::ground;
    return Step::pass;
  }
  if (state_ == State::string || state_ == State::stringEscape) return stepInString(c);
  if (c == kEscape) {
    state_ = State::escape;
    return Step::pass;
  }
  if (isInlineControl(c)) return Step::pass;

  switch (state_) {
    case State::ground:
      return Step::pass;
    case State::string:
    case State::stringEscape:
      return stepInString(c);  // handled above
    case State::escape:
      if (c == '[') {
        beginSequence();
        state_ = State::csiLeader;
      } else if (isIntermediate(c)) {
        state_ = State::escapeIntermediate;
      } else if (c >= 0x30 && c <= 0x7e) {
        if (c == 'c') {  // RIS: full reset
          modes_ = {};
          repeatable_ = false;
        }
        if (c == '=' || c == '>') modes_.applicationKeypad = c == '=';
        beginStringOrGround(c);
        if (c == '8') return Step::restoreCursor;
      }
      // libvterm stays in its escape state on any other byte.
      return Step::pass;
    case State::escapeIntermediate:
      // libvterm turns ESC and any byte from '@' to '_' into its C1 control even after
      // intermediates: ESC ! [ starts a control sequence.
      if (c == '[') {
        beginSequence();
        state_ = State::csiLeader;
      } else if (c >= 0x30 && c <= 0x7e) {
        beginStringOrGround(c);
      }
      return Step::pass;
    case State::csiLeader:
      if (c >= 0x3c && c <= 0x3f) {
        (c == '?' ? privateLeader_ : otherLeader_) = true;
        return Step::pass;
      }
      state_ = State::csiParameters;
      [[fallthrough]];
    case State::csiParameters:
      if (c >= '0' && c <= '9') {
        int& value = parameters_[separators_];
        if (value < 100000) value = value * 10 + (c - '0');
        parameterPresent_ = true;
        return Step::pass;
      }
      if (c == ';' || c == ':') {
        if (separators_ >= kMaxSeparators) return Step::drop;
        parameters_[++separators_] = 0;
        return Step::pass;
      }
      state_ = State::csiIntermediate;
      [[fallthrough]];
    case State::csiIntermediate:
      if (isIntermediate(c)) {
        intermediate_ = true;
        return Step::pass;
      }
      state_ = State::ground;
      if (!isFinal(c)) return Step::pass;
      if (c == 'b' && !repeatable_ && !privateLeader_ && !otherLeader_ && !intermediate_) return Step::cancel;
      finishSequence(c);
      return Step::pass;
  }
  return Step::pass;
}

inline TerminalStreamScanner::Step TerminalStreamScanner::stepInString(unsigned char c) {
  using namespace terminal_stream_scanner_detail;
  if (c == kEscape) {
    state_ = State::stringEscape;
    return Step::pass;
  }
  if (state_ == State::string) {
    if (c == 0x07) {  // BEL ends the string too
      state_ = State::ground;
      mark_ = promptMarkOfString();
    } else if (osc_ && stringHeadLength_ < kStringHead) {
      stringHead_[stringHeadLength_++] = static_cast<char>(c);
    }
    return Step::pass;
  }
  // After ESC within the string: a control byte here is what this libvterm mishandles.
  if (c < 0x20 || c == 0x7f) return Step::drop;
  // Otherwise the string is over (ESC \ is its end) and the byte is read as after any ESC:
  // ESC [ inside a string starts a control sequence.
  state_ = State::escape;
  if (c == '\\') mark_ = promptMarkOfString();
  const Step what = step(c);
  return c == '\\' ? Step::endString : what;
}

template <typename Sink, typename OnMark>
void TerminalStreamScanner::scan(const char* data, std::size_t length, Sink&& sink, OnMark&& onMark) {
  std::size_t start = 0;
  std::size_t i = 0;
  static constexpr char kCancelByte = static_cast<char>(terminal_stream_scanner_detail::kCancel);
  static constexpr char kClampedRestore[] = "[?1048l";  // follows the ESC already passed
  static constexpr char kStringEnd[] = "\x1b\\";
  while (i < length) {
    if (state_ == State::ground) {
      const void* escape = std::memchr(data + i, 0x1b, length - i);
      const std::size_t end = escape ? static_cast<std::size_t>(static_cast<const char*>(escape) - data) : length;
      noteLastPrinted(data, i, end);
      text_.scan(data, i, end, start, sink);
      if (!escape) break;
      text_.interrupt(sink);
      i = end + 1;
      state_ = State::escape;
      continue;
    }
    const Step what = step(static_cast<unsigned char>(data[i]));
    // A string's terminator is safe when its ESC is just before it in the same write.
    const bool safeEnd = what == Step::endString && i > start;
    if (what != Step::pass && !safeEnd) {
      if (i > start) sink(data + start, i - start);
      if (what == Step::cancel) sink(&kCancelByte, 1);
      if (what == Step::restoreCursor) sink(kClampedRestore, sizeof kClampedRestore - 1);
      if (what == Step::endString) sink(kStringEnd, sizeof kStringEnd - 1);
      start = i + 1;
    }
    ++i;
    if (mark_ != PromptMark::none) [[unlikely]] {
      if (i > start) sink(data + start, i - start);
      start = i;
      onMark(std::exchange(mark_, PromptMark::none));
    }
  }
  if (length > start) sink(data + start, length - start);
}
