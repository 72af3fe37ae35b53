// The agent's report that a turn ended (its Stop hook event).
#pragma once

#include <QJsonObject>
#include <QString>

struct StopInfo {
  QString sessionId;
  QString cwd;
  QString transcriptPath;

  bool operator==(const StopInfo&) const = default;

  // "session_id", "cwd" and "transcript_path"; a missing or non-string value counts as empty.
  static StopInfo fromHookInput(const QJsonObject& input);
};
