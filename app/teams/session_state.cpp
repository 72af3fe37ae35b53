#include "teams/session_state.h"

namespace SessionState {

EstadoDaSessao estado(const std::optional<QString>& sessionId, bool inativo, const QList<LiveSession>& live) {
  if (inativo || !sessionId) return estado(inativo, nullptr);
  for (const LiveSession& session : live)
    if (session.sessionId == *sessionId) return estado(false, &session);
  return EstadoDaSessao::idle;
}

EstadoDaSessao estado(bool inativo, const LiveSession* live) {
  if (inativo) return EstadoDaSessao::closed;
  if (!live) return EstadoDaSessao::idle;
  if (live->status == LiveSession::Status::waiting) return EstadoDaSessao::waiting;
  return live->isWorking() ? EstadoDaSessao::working : EstadoDaSessao::idle;
}

EstadoDaSessao estado(bool cardAsleep, bool inativo, const LiveSession* live) {
  return cardAsleep ? EstadoDaSessao::asleep : estado(inativo, live);
}

QString helpKey(EstadoDaSessao estado) {
  switch (estado) {
    case EstadoDaSessao::closed: return QStringLiteral("Sidebar Status Closed");
    case EstadoDaSessao::idle: return QStringLiteral("Sidebar Status Idle");
    case EstadoDaSessao::working: return QStringLiteral("Sidebar Status Working");
    case EstadoDaSessao::waiting: return QStringLiteral("Sidebar Status Waiting");
    case EstadoDaSessao::asleep: return QStringLiteral("Sidebar Status Asleep");
  }
  return {};
}

}  // namespace SessionState
