// Hands over the text selected in the front application: the PRIMARY selection, which every X
// application fills as the user selects and which can be read without a copy keystroke, so the
// CLIPBOARD is never touched. One grab at a time; a grab answers within `deadlineMs`.
#pragma once

#include <QString>
#include <functional>
#include <variant>

namespace SelectionGrabber {

enum class Failure { notTrusted, nothingCopied };
using Result = std::variant<QString, Failure>;

inline constexpr int deadlineMs = 300;

// Answers on the main thread: the trimmed text, or why not.
// A grab asked for while another runs answers `nothingCopied`.
void grab(std::function<void(Result)> done);

}  // namespace SelectionGrabber
