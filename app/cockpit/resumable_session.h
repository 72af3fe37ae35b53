// Whether an agent session can be handed to the agent after --resume: its id is safe to pass, and
// its transcript is still on disk. Stateless; callable from any thread.
#pragma once

#include <QString>
#include <optional>

namespace ResumableSession {

// Letters, digits, "-" and "_", not empty and not starting with "-" (which the agent would read as
// an option).
bool isResumableId(const QString& sessionId);
bool canResume(const QString& sessionId);
// canResume, looking first where the agent keeps transcripts of sessions run in `cwd`.
bool canResume(const QString& sessionId, const std::optional<QString>& cwd);

// The id of the last record of the session's conversation (the point a fork taken now starts
// from), when its transcript holds one that is safe to pass to the agent.
std::optional<QString> forkPoint(const QString& sessionId, const std::optional<QString>& cwd);

}  // namespace ResumableSession
