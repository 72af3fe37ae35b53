#include "cockpit/wake_resume.h"

WakeResume WakeResume::choose(const std::optional<QString>& own, const std::optional<QString>& forkParent,
                              const std::function<bool(const QString& sessionId)>& hasTranscript) {
  if (own && hasTranscript(*own)) return {own, false};
  if (forkParent && hasTranscript(*forkParent)) return {forkParent, true};
  return {};
}
