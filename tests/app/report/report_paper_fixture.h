// Reports of chosen sizes for the pagination and page tests: days with a working and a waiting
// band, models, groups, sessions and sessions outside the scope.
#pragma once

#include <QString>

#include "report/report_snapshot.h"

namespace reportpaper {

inline constexpr double kDayOne = 1772323200;  // 2026-03-01 00:00 UTC

inline ReportDay day(int index) {
  ReportDay d;
  d.day = kDayOne + index * 86400.0;
  d.box = DateInterval{d.day + 9 * 3600, d.day + 18 * 3600};
  d.segments = {ActivitySegment{QStringLiteral("s"), ReportBand::working, d.box.start + 600, d.box.start + 7200},
                ActivitySegment{QStringLiteral("s"), ReportBand::awaitingHuman, d.box.start + 7200, d.box.start + 9000}};
  d.cockpit = {DateInterval{d.box.start, d.box.start + 3600}};
  return d;
}

inline ReportRow row(int index, bool measured = true) {
  ReportRow r;
  r.sessionId = QStringLiteral("session-%1-abcdef").arg(index, 4, 10, QLatin1Char('0'));
  r.title = QStringLiteral("Refactor the parser, part %1").arg(index);
  r.project = QStringLiteral("/home/u/secret-client/app");
  r.turns = index % 3;
  r.cost = index % 2 ? std::optional<double>(9.5) : std::nullopt;
  if (measured) {
    SessionTimeline timeline;
    timeline.sessionId = r.sessionId;
    timeline.segments = {ActivitySegment{r.sessionId, ReportBand::working, kDayOne, kDayOne + 0.6}};
    r.timeline = timeline;
  }
  return r;
}

inline OutOfScopeRow outside(int index) {
  OutOfScopeRow o;
  o.sessionId = QStringLiteral("outside-%1").arg(index);
  o.name = QStringLiteral("claude in tmux %1").arg(index);
  o.project = QStringLiteral("/home/u/secret-client/tools");
  o.pid = 4000 + index;
  o.turns = index;
  return o;
}

struct Sizes {
  int days = 0, models = 0, groups = 0, sessions = 0, outOfScope = 0;
  bool insights = false;
};

inline ReportSnapshot snapshot(const Sizes& sizes) {
  ReportSnapshot s;
  for (int i = 0; i < sizes.days; ++i) s.days.append(day(i));
  for (int i = 0; i < sizes.models; ++i)
    s.models.append(ModelShare{QStringLiteral("Model %1").arg(i), 10 + i, 1000, 1.25 * i, 0.5, 0.004});
  for (int i = 0; i < sizes.groups; ++i) {
    GroupRollup g;
    if (i > 0) g.group = GroupTag{QStringLiteral("g%1").arg(i), QStringLiteral("Group %1").arg(i), std::nullopt};
    g.working = i == 1 ? 0.4 : 3600;
    g.turns = i;
    s.groups.append(g);
  }
  for (int i = 0; i < sizes.sessions; ++i) s.rows.append(row(i, i % 4 != 3));
  for (int i = 0; i < sizes.outOfScope; ++i) s.outOfScope.append(outside(i));
  if (sizes.insights) {
    s.totals.workBlocks = 3;
    s.totals.medianWorkBlock = 1200;
    s.totals.latencyCount = 2;
    s.totals.latencyP50 = 40;
    s.totals.latencyP90 = 90;
    s.totals.decisions = 4;
    s.totals.decisionTime = 120;
    s.totals.firstWorkAt = kDayOne + 9 * 3600;
    s.totals.lastWorkAt = kDayOne + 17 * 3600;
  }
  s.totals.agentHours = 3.6 * 3600;
  s.totals.wallWorking = 2 * 3600;
  s.totals.sessions = sizes.sessions;
  s.totals.turns = 42;
  s.totals.cost = 12.4;
  s.observedSince = kDayOne;
  s.range = DateInterval{kDayOne, kDayOne + 86400.0 * std::max(1, sizes.days)};
  return s;
}

}  // namespace reportpaper
