#include "cockpit/resumable_session.h"

#include "catalog/cc_transcript.h"

namespace ResumableSession {

bool isResumableId(const QString& sessionId) {
  if (sessionId.isEmpty() || sessionId.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : sessionId) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    if (!allowed) return false;
  }
  return true;
}

bool canResume(const QString& sessionId) { return canResume(sessionId, std::nullopt); }

bool canResume(const QString& sessionId, const std::optional<QString>& cwd) {
  // The id becomes the argument after --resume: one the agent could read as an option, or one
  // naming a path, is never offered.
  if (!isResumableId(sessionId)) return false;
  // Asked each time: a transcript deleted since an earlier answer makes the session no longer
  // resumable. Looking where the transcript most likely is spares the search of every project folder.
  const auto likely = cwd ? std::optional<QString>(CCTranscript::likelyPath(*cwd, sessionId)) : std::nullopt;
  return CCTranscript::resolvePath(likely, sessionId).has_value();
}

std::optional<QString> forkPoint(const QString& sessionId, const std::optional<QString>& cwd) {
  if (!isResumableId(sessionId)) return std::nullopt;
  const auto likely = cwd ? std::optional<QString>(CCTranscript::likelyPath(*cwd, sessionId)) : std::nullopt;
  const std::optional<QString> path = CCTranscript::resolvePath(likely, sessionId);
  const std::optional<QString> point = path ? CCTranscript::lastMessageId(*path) : std::nullopt;
  // It follows an option of the agent's: one that reads as an option or a path is never passed on.
  return point && isResumableId(*point) ? point : std::nullopt;
}

}  // namespace ResumableSession
