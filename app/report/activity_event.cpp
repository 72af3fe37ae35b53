#include "report/activity_event.h"

namespace {

ActivityEvent eventOfKind(ActivityEvent::Kind kind) {
  ActivityEvent event;
  event.rawKind = ActivityEvent::kKinds.rawString(kind);
  return event;
}

}  // namespace

ActivityEvent ActivityEvent::cockpit(CockpitState state, double at) {
  ActivityEvent event = eventOfKind(Kind::cockpit);
  event.at = at;
  event.cockpitState = state;
  return event;
}

ActivityEvent ActivityEvent::phaseChange(double at, const QString& sessionId, qint32 pid, const QString& cwd,
                                         ActivityPhase phase, ActivitySource source) {
  ActivityEvent event = eventOfKind(Kind::phase);
  event.at = at;
  event.sessionId = sessionId;
  event.pid = pid;
  event.cwd = cwd;
  event.rawPhase = ActivityPhases::kRaw.rawString(phase);
  event.source = source;
  return event;
}

ActivityEvent ActivityEvent::ended(double at, const QString& sessionId) {
  ActivityEvent event = eventOfKind(Kind::end);
  event.at = at;
  event.sessionId = sessionId;
  return event;
}

ActivityEvent ActivityEvent::heartbeat(double at) {
  ActivityEvent event = eventOfKind(Kind::heartbeat);
  event.at = at;
  return event;
}

ActivityEvent ActivityEvent::gap(double from, double to, GapReason why) {
  ActivityEvent event = eventOfKind(Kind::gap);
  event.from = from;
  event.to = to;
  event.why = why;
  return event;
}

ActivityEvent ActivityEvent::decisionOpened(double at, const QString& sessionId, const QString& tool) {
  ActivityEvent event = eventOfKind(Kind::decision);
  event.at = at;
  event.sessionId = sessionId;
  event.decisionOpen = true;
  event.tool = tool;
  return event;
}

ActivityEvent ActivityEvent::decisionClosed(double at, const QString& sessionId) {
  ActivityEvent event = eventOfKind(Kind::decision);
  event.at = at;
  event.sessionId = sessionId;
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

ActivityEvent ActivityEvent::seen(double at, const QString& sessionId) {
  ActivityEvent event = eventOfKind(Kind::seen);
  event.at = at;
  event.sessionId = sessionId;
  return event;
}
