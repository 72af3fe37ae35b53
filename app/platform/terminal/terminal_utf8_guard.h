// Lets text reach libvterm only as whole UTF-8 sequences.
//
// The libvterm this build links keeps its UTF-8 decoder's state across controls, escape
// sequences and writes, and sees only the bytes from 0x80 up of a run of text that starts with
// ASCII. A lead byte left waiting there pairs with some later byte, and when that makes a C1
// control (U+0080 to U+009F, width -1 to libvterm) the cursor moves left of the screen, where
// the next character is written outside the screen's buffer. So libvterm is never handed a
// sequence in part: one cut off at the end of a read is held back until the rest comes, one
// broken by another byte, a C1 control and a byte that can lead no sequence each become U+FFFD.
// Lone continuation bytes pass; libvterm shows each as U+FFFD by itself.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

class TerminalUtf8Guard {
 public:
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

  // Text bytes [from, end) of the stream, passed to `sink(const char*, size_t)` from `start` on:
  // the bytes before a change are flushed, `start` moves past what was replaced or held.
  template <typename Sink>
  void scan(const char* data, std::size_t from, std::size_t end, std::size_t& start, Sink& sink);
  // Something other than text comes next (an escape sequence): a held sequence is broken there.
  template <typename Sink>
  void interrupt(Sink& sink);
  void reset() { heldLength_ = 0; }

  static bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
  // The length of the sequence a byte from 0x80 up leads, or 1 for one that leads no sequence
  // libvterm may wait on.
  static std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0xC2) return 1;  // C0 and C1 lead only overlong forms
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 1;
  }

 private:
  static bool isC1(const char* sequence) {
    return static_cast<unsigned char>(sequence[0]) == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
  }
  static std::size_t nextHighByte(const char* data, std::size_t i, std::size_t end);
  template <typename Sink>
  void completeHeld(const char* data, std::size_t& i, std::size_t end, std::size_t& start, Sink& sink);

  std::array<char, 4> held_{};
  std::size_t heldLength_ = 0;
  std::size_t heldNeeded_ = 0;
};

// Inline: it runs over all text.
inline std::size_t TerminalUtf8Guard::nextHighByte(const char* data, std::size_t i, std::size_t end) {
  while (i + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < end && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

template <typename Sink>
void TerminalUtf8Guard::completeHeld(const char* data, std::size_t& i, std::size_t end, std::size_t& start,
                                     Sink& sink) {
  while (heldLength_ < heldNeeded_ && i < end && isContinuation(data[i])) held_[heldLength_++] = data[i++];
  start = i;  // what was taken is in the held sequence
  if (heldLength_ < heldNeeded_ && i == end) return;  // still cut off
  if (heldLength_ == heldNeeded_ && !isC1(held_.data())) sink(held_.data(), heldLength_);
  else sink(kReplacement, sizeof kReplacement - 1);
  heldLength_ = 0;
}

template <typename Sink>
void TerminalUtf8Guard::scan(const char* data, std::size_t from, std::size_t end, std::size_t& start, Sink& sink) {
  std::size_t i = from;
  if (heldLength_ > 0) completeHeld(data, i, end, start, sink);
  if (heldLength_ > 0) return;
  while ((i = nextHighByte(data, i, end)) < end) {
    const auto lead = static_cast<unsigned char>(data[i]);
    if (isContinuation(data[i])) {
      ++i;
      continue;
    }
    const std::size_t length = sequenceLength(lead);
    std::size_t j = i + 1;
    while (j < end && j < i + length && isContinuation(data[j])) ++j;
    if (length > 1 && j == i + length && !isC1(data + i)) {
      i = j;  // whole: left in place
      continue;
    }
    if (i > start) sink(data + start, i - start);
    if (length > 1 && j == end && j < i + length) {
      // Cut off by the end of what was read: held until the rest comes.
      heldLength_ = j - i;
      heldNeeded_ = length;
      std::memcpy(held_.data(), data + i, heldLength_);
      start = end;
      return;
    }
    sink(kReplacement, sizeof kReplacement - 1);  // broken, a C1 control, or no lead at all
    start = i = j;
  }
}

template <typename Sink>
void TerminalUtf8Guard::interrupt(Sink& sink) {
  if (heldLength_ == 0) return;
  heldLength_ = 0;
  sink(kReplacement, sizeof kReplacement - 1);
}
