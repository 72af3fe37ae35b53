#include "report/activity_event.h"

namespace {

ActivityEvent eventOfKind(ActivityEvent::Kind kind, std::optional<double> at = std::nullopt,
                          std::optional<QString> sessionId = std::nullopt) {
  ActivityEvent event;
  event.rawKind = ActivityEvent::kKinds.rawString(kind);
  event.at = at;
  event.sessionId = std::move(sessionId);
  return event;
}

}  // namespace

ActivityEvent ActivityEvent::cockpit(CockpitState state, double at) {
  ActivityEvent event = eventOfKind(Kind::cockpit, at);
  event.cockpitState = state;
  return event;
}

ActivityEvent ActivityEvent::phaseChange(double at, const QString& sessionId, qint32 pid, const QString& cwd,
                                         ActivityPhase phase, ActivitySource source,
                                         const std::optional<QString>& name) {
  ActivityEvent event = eventOfKind(Kind::phase, at, sessionId);
  event.pid = pid;
  event.cwd = cwd;
  event.name = name;
  event.rawPhase = ActivityPhases::kRaw.rawString(phase);
  event.source = source;
  return event;
}

ActivityEvent ActivityEvent::ended(double at, const QString& sessionId) { return eventOfKind(Kind::end, at, sessionId); }

ActivityEvent ActivityEvent::heartbeat(double at) { return eventOfKind(Kind::heartbeat, at); }

ActivityEvent ActivityEvent::gap(double from, double to, GapReason why) {
  ActivityEvent event = eventOfKind(Kind::gap);
  event.from = from;
  event.to = to;
  event.why = why;
  return event;
}

ActivityEvent ActivityEvent::decisionOpened(double at, const QString& sessionId, const QString& tool) {
  ActivityEvent event = decisionClosed(at, sessionId);
  event.decisionOpen = true;
  event.tool = tool;
  return event;
}

ActivityEvent ActivityEvent::decisionClosed(double at, const QString& sessionId) {
  ActivityEvent event = eventOfKind(Kind::decision, at, sessionId);
  event.decisionOpen = false;
  return event;
}

ActivityEvent ActivityEvent::seenFull(double at, const QString& sessionId, qint32 pid, const QString& cwd,
                                      const std::optional<QString>& name) {
  ActivityEvent event = seen(at, sessionId);
  event.pid = pid;
  event.cwd = cwd;
  event.name = name;
  return event;
}

ActivityEvent ActivityEvent::seen(double at, const QString& sessionId) { return eventOfKind(Kind::seen, at, sessionId); }
