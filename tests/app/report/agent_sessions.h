// Live sessions as the registry would list them, for the recorder's tests.
#pragma once

#include <optional>

#include "live/live_session.h"

namespace reporttest {

inline LiveSession agentSession(const QString& id, qint32 pid, std::optional<LiveSession::Status> status = {},
                                std::optional<LiveSession::Tempo> tempo = {}) {
  LiveSession s;
  s.pid = pid;
  s.sessionId = id;
  s.cwd = "/w/" + id;
  s.status = status;
  s.tempo = tempo;
  return s;
}

}  // namespace reporttest
