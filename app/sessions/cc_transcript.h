// Static readers of the agent's transcript files (~/.claude/projects/<folder>/<session>.jsonl).
// Thread-safe: called from the hook server's connection threads and from reader threads.
#pragma once

#include <QString>
#include <optional>

class CCTranscript {
 public:
  // The given path when it names an existing file (remembered for the session id); else the path
  // remembered for the id; else the first "<sessionId>.jsonl" in a folder under
  // ~/.claude/projects (remembered); else nothing.
  static std::optional<QString> resolvePath(const std::optional<QString>& transcriptPath,
                                            const QString& sessionId);

  // The session's title as recorded in the last `tailBytes` bytes of the transcript.
  static std::optional<QString> sessionTitle(const QString& path, qint64 tailBytes);
};
