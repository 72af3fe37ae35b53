#include "catalog/session_title.h"

#include "catalog/cc_transcript.h"
#include "live/session_registry.h"

namespace SessionTitle {

std::optional<QString> of(const QString& sessionId, const QString& transcriptPath, qint64 tailBytes) {
  if (auto title = CCTranscript::sessionTitle(transcriptPath, tailBytes)) return title;
  if (const auto live = SessionRegistry().find(sessionId)) return live->name;
  return std::nullopt;
}

std::optional<QString> ofRequest(const QString& sessionId, const std::optional<QString>& transcriptPath) {
  const auto transcript = CCTranscript::resolvePath(transcriptPath, sessionId);
  return of(sessionId, transcript.value_or(QString()), kRequestTailBytes);
}

}  // namespace SessionTitle
