#include "report/report_store.h"

#include <QDateTime>
#include <algorithm>

#include "kit/background_call.h"
#include "report/report_builder.h"

namespace {

constexpr double kDay = 86400;

ReportSnapshot buildReport(const ReportStore::BuildInputs& in) {
  return ReportBuilder::build(in.events, in.summaries, in.groups, in.liveNames, in.filters, in.timebox, in.calendar,
                              in.now, in.closedWindows, in.quotaCeilingHits, in.diagnostics);
}

}  // namespace

ReportStore::ReportStore(ReportInputs inputs, QObject* parent)
    : QObject(parent), prefs(&ReportPrefs::shared()), inputs_(std::move(inputs)) {
  now = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; };
  build = buildReport;
  debounce_.setSingleShot(true);
  debounce_.setInterval(kDebounceMilliseconds);
  connect(&debounce_, &QTimer::timeout, this, [this] { load(task_); });
}

ReportStore::~ReportStore() = default;

void ReportStore::setFilters(const ReportFilters& filters) {
  if (filters == filters_) return;
  filters_ = filters;
  Q_EMIT filtersChanged();
  scheduleReload();
}

TimeboxSpec ReportStore::timebox() const { return prefs->timebox(); }

void ReportStore::setTimebox(const TimeboxSpec& timebox) { prefs->setTimebox(timebox); }

void ReportStore::scheduleReload() {
  cancelReload();
  task_ = ++nextTask_;
  debounce_.start();
}

void ReportStore::reload() {
  cancelReload();
  task_ = ++nextTask_;
  load(task_);
}

void ReportStore::cancelReload() {
  debounce_.stop();
  task_ = 0;
}

void ReportStore::setLoading(bool loading) {
  if (isLoading_ == loading) return;
  isLoading_ = loading;
  Q_EMIT isLoadingChanged();
}

QHash<QString, GroupTag> ReportStore::groupTags() const {
  QHash<QString, GroupTag> tags;
  if (!inputs_.groups) return tags;
  for (const WorkGroup& group : inputs_.groups())
    for (const QString& sessionId : group.sessionIds) tags.insert(sessionId, GroupTag{group.id, group.name, group.colorHex});
  return tags;
}

QHash<QString, QString> ReportStore::liveNames() const {
  QHash<QString, QString> names;
  if (!inputs_.liveSessions) return names;
  for (const LiveSession& live : inputs_.liveSessions())
    if (live.name && !live.name->isEmpty()) names.insert(live.sessionId, *live.name);
  return names;
}

QList<GroupTag> ReportStore::groupOptions() const {
  QList<GroupTag> options;
  if (inputs_.groups)
    for (const WorkGroup& group : inputs_.groups()) options.append(GroupTag{group.id, group.name, group.colorHex});
  // Code points of the composed form, so canonically equivalent names compare equal.
  std::stable_sort(options.begin(), options.end(), [](const GroupTag& a, const GroupTag& b) {
    return a.name.normalized(QString::NormalizationForm_C).toUcs4() <
           b.name.normalized(QString::NormalizationForm_C).toUcs4();
  });
  return options;
}

void ReportStore::load(quint64 task) {
  if (task == 0 || task != task_) return;
  const quint64 generation = newestLoad_ = task;
  setLoading(true);
  // One set of inputs filled step by step, shared rather than copied along the chain.
  auto inputs = std::make_shared<BuildInputs>();
  inputs->now = now();
  inputs->calendar = calendar();
  const DateInterval period = filters_.range(inputs->now, inputs->calendar);
  const double since = period.start - kDay;
  inputs->groups = groupTags();
  inputs->liveNames = liveNames();
  inputs->filters = filters_;
  inputs->timebox = timebox();
  auto next = [this, task, generation, inputs, since](const ActivityEvents& events) {
    inputs->events = events;
    gatherSummaries(task, generation, inputs, since);
  };
  if (inputs_.events) inputs_.events(since, period.end, this, std::move(next));
  else next(ActivityEvents());
}

void ReportStore::gatherSummaries(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs, double since) {
  auto next = [this, task, generation, inputs, since](QList<SessionSummary> summaries) {
    inputs->summaries = std::move(summaries);
    gatherAggregates(task, generation, inputs, since);
  };
  if (inputs_.summaries) inputs_.summaries(since, this, std::move(next));
  else next({});
}

void ReportStore::gatherAggregates(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs, double since) {
  auto next = [this, task, generation, inputs](UsageAggregates aggregates) {
    inputs->closedWindows = aggregates.windows;
    inputs->quotaCeilingHits = aggregates.quotaCeilingHits.size();
    if (inputs_.diagnostics) inputs->diagnostics = inputs_.diagnostics();
    startBuild(task, generation, inputs);
  };
  if (inputs_.aggregates) inputs_.aggregates(since, kWindowsLimit, this, std::move(next));
  else next({});
}

void ReportStore::startBuild(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs) {
  // Cancellation is looked at once, before the build.
  if (task != task_) return finishLoad(generation);
  BackgroundCall::run<ReportSnapshot>(
      this, [work = build, inputs] { return work(*inputs); },
      [this, generation](ReportSnapshot result) {
        if (generation != newestLoad_) return;  // a newer load owns the snapshot
        snapshot_ = std::move(result);
        Q_EMIT snapshotChanged();
        finishLoad(generation);
      });
}

void ReportStore::finishLoad(quint64 generation) {
  if (generation == newestLoad_) setLoading(false);
}
