// Where a report load gathers its inputs: the activity log's events of a period, the usage
// summaries and aggregates since a moment, the plan's quota diagnostics, the work groups and the
// live sessions. The app binds them to its recorder, usage history, usage store, group store and
// cockpit store (report/view/report_inputs_binding.h); tests give their own.
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "catalog/session_summary.h"
#include "groups/work_group.h"
#include "live/live_session.h"
#include "report/activity_events.h"
#include "usage/quota_diagnostics.h"
#include "usage/usage_aggregates.h"

struct ReportInputs {
  // Each answer reaches its callback on the main thread, and not at all once `context` is gone.
  std::function<void(double since, double until, QObject* context, std::function<void(const ActivityEvents&)>)> events;
  std::function<void(double since, QObject* context, std::function<void(QList<SessionSummary>)>)> summaries;
  std::function<void(double since, int windowsLimit, QObject* context, std::function<void(UsageAggregates)>)> aggregates;
  std::function<std::optional<QuotaDiagnostics>()> diagnostics;
  std::function<QList<WorkGroup>()> groups;
  std::function<QList<LiveSession>()> liveSessions;
};
