// A key the decision key interceptor offers the runtime: a digit (built by the coordinator from a
// digit press), Escape, or Return / keypad Enter.
#pragma once

struct DecisionKey {
  enum class Kind { digit, escape, returnKey };

  Kind kind = Kind::escape;
  int digit = 0;  // the number a digit key types; 0 for the other kinds

  static DecisionKey digitKey(int value) { return {Kind::digit, value}; }
  static DecisionKey escape() { return {Kind::escape, 0}; }
  static DecisionKey returnKey() { return {Kind::returnKey, 0}; }

  bool isDigit() const { return kind == Kind::digit; }
  bool operator==(const DecisionKey&) const = default;
};
