#include "groups/sidebar/session_state.h"

namespace SessionState {

EstadoDaSessao estado(const std::optional<QString>& sessionId, bool inativo, const QList<LiveSession>& live) {
  if (inativo) return EstadoDaSessao::closed;
  if (!sessionId) return EstadoDaSessao::idle;
  for (const LiveSession& session : live) {
    if (session.sessionId != *sessionId) continue;
    if (session.status == LiveSession::Status::waiting) return EstadoDaSessao::waiting;
    return session.isWorking() ? EstadoDaSessao::working : EstadoDaSessao::idle;
  }
  return EstadoDaSessao::idle;
}

QString helpKey(EstadoDaSessao estado) {
  switch (estado) {
    case EstadoDaSessao::closed: return QStringLiteral("Sidebar Status Closed");
    case EstadoDaSessao::idle: return QStringLiteral("Sidebar Status Idle");
    case EstadoDaSessao::working: return QStringLiteral("Sidebar Status Working");
    case EstadoDaSessao::waiting: return QStringLiteral("Sidebar Status Waiting");
  }
  return {};
}

}  // namespace SessionState
