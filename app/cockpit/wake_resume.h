// What an agent card resumes when it starts again (woken, or restored after a relaunch of the app):
// its own conversation while that has a transcript; else, for a fork without a session of its own
// yet (an older cockpit file's, or one whose making failed), its parent forked again, which the
// card's start turns into the fork's own session cut where the fork was made; else a new
// conversation. A pure rule over a transcript test handed in; callable from any thread.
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
