// What one chunk of typed bytes amounts to for the slash-command guard.
#pragma once

#include <optional>

#include "tendrel/tendrel_command.h"

struct TendrelSubmission {
  enum class Kind {
    typing,   // no Return in these bytes, or an escape sequence
    command,  // Return, and the line names a guarded command
    plain,    // Return, and the line names none
  };
  Kind kind = Kind::typing;
  std::optional<TendrelCommand> command;  // Kind::command only

  static TendrelSubmission typing() { return {}; }
  static TendrelSubmission commandSubmit(TendrelCommand named) { return {Kind::command, named}; }
  static TendrelSubmission plain() { return {Kind::plain, std::nullopt}; }
  bool isSubmit() const { return kind != Kind::typing; }
  bool operator==(const TendrelSubmission&) const = default;
};
