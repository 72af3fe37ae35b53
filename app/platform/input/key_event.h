// One keyboard event as the platform layer hands it to the decision key interceptor, already in
// the interceptor's vocabulary: its key codes and modifier masks.
#pragma once

#include <QString>
#include <cstdint>

struct KeyEvent {
  // keyDownNotice: a key went down that was not taken; it only tells the shortcut detectors that
  // a key was typed.
  enum class Type { keyDown, keyUp, flagsChanged, keyDownNotice };

  // Key codes the interceptor tells apart.
  static constexpr int returnCode = 36;
  static constexpr int keypadEnterCode = 76;
  static constexpr int escapeCode = 53;
  static constexpr int f4Code = 118;

  Type type = Type::keyDown;
  int keyCode = -1;
  int platformCode = -1;       // the layer's own code of the key, what a re-type sends
  std::uint64_t flags = 0;     // ModifierFlags held with this event
  QString characters;          // what the key types without modifiers
  bool isRepeat = false;       // an auto-repeated key-down
  bool retypedByUs = false;    // a key the interceptor re-typed itself
  std::uint32_t time = 0;      // the X server's milliseconds of the event; 0 when the layer has none
};
