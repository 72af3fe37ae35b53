// What an agent card resumes when it starts again (woken, or restored after a relaunch of the app):
// its own conversation while that has a transcript; else, for a fork that has had no turn of its
// own (the agent writes a fork's transcript only at its first turn), its parent's conversation
// forked again, so that the card shows the conversation it showed; else a new conversation. A
// pure rule over a transcript test handed in; callable from any thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>

struct WakeResume {
  std::optional<QString> resume;
  bool fork = false;  // resume `resume` as a new session branching from it

  // Something was there to come back to and nothing is: the card starts a new conversation.
  static bool lost(const std::optional<QString>& own, const std::optional<QString>& forkParent,
                   const WakeResume& chosen) {
    return (own || forkParent) && !chosen.resume;
  }
  // `own`: the card's own session; `forkParent`: the session a fork branches from.
  static WakeResume choose(const std::optional<QString>& own, const std::optional<QString>& forkParent,
                           const std::function<bool(const QString& sessionId)>& hasTranscript) {
    if (own && hasTranscript(*own)) return {own, false};
    if (forkParent && hasTranscript(*forkParent)) return {forkParent, true};
    return {};
  }
  bool operator==(const WakeResume&) const = default;
};
