#include "shell/report_inputs_binding.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <cmath>

#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "report/session_activity_recorder.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"

namespace {

QDateTime utcMoment(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000)), QTimeZone::utc());
}

// The history answers on the main thread with no context of its own: drop answers whose context
// went meanwhile.
template <typename Value>
std::function<void(Value)> whileContextLives(QObject* context, std::function<void(Value)> done) {
  return [guard = QPointer<QObject>(context), done = std::move(done)](Value value) {
    if (guard) done(std::move(value));
  };
}

}  // namespace

ReportInputs ReportInputsBinding::from(SessionActivityRecorder* activity, UsageHistoryStore* history, CockpitStore* cockpit,
                                UsageStore* usage) {
  ReportInputs inputs;
  const QPointer<SessionActivityRecorder> recorder(activity);
  inputs.events = [recorder](double since, double until, QObject* context,
                             std::function<void(const ActivityEvents&)> done) {
    if (!recorder) return done(ActivityEvents());
    recorder->events(since, until, context, std::move(done));
  };
  const QPointer<UsageHistoryStore> usageHistory(history);
  inputs.summaries = [usageHistory](double since, QObject* context, std::function<void(QList<SessionSummary>)> done) {
    if (!usageHistory) return done({});
    usageHistory->summaries(utcMoment(since), whileContextLives(context, std::move(done)));
  };
  inputs.aggregates = [usageHistory](double since, int windowsLimit, QObject* context,
                                     std::function<void(UsageAggregates)> done) {
    if (!usageHistory) return done({});
    usageHistory->aggregatesFor(utcMoment(since), windowsLimit, whileContextLives(context, std::move(done)));
  };
  const QPointer<UsageStore> usageStore(usage);
  inputs.diagnostics = [usageStore]() -> std::optional<QuotaDiagnostics> {
    if (!usageStore) return std::nullopt;
    return usageStore->claude().diagnostics;
  };
  WorkGroupStore* groups = cockpit ? &cockpit->userStores().groups : nullptr;  // outlives the cockpit
  inputs.groups = [groups] { return groups ? groups->groups() : QList<WorkGroup>(); };
  const QPointer<CockpitStore> cockpitStore(cockpit);
  inputs.liveSessions = [cockpitStore]() -> QList<LiveSession> {
    return cockpitStore ? cockpitStore->live().liveSessions() : QList<LiveSession>();
  };
  return inputs;
}
