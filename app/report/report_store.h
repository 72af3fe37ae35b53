// The model behind the Report tab: the filters, the last report built and whether a load runs.
// A load gathers the period's activity events (from a day before the period), the usage summaries
// and aggregates, the quota diagnostics, the work groups and the live names, then builds the
// report on a worker thread and publishes it here.
//
// Filter edits are debounced by 0.25 s; `reload()` starts at once; each cancels the task before
// it. Every load takes a generation number and only the newest one publishes: a superseded build
// is dropped, and `isLoading` clears only when the newest load publishes or stops.
#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "report/group_tag.h"
#include "report/report_calendar.h"
#include "report/report_filters.h"
#include "report/report_inputs.h"
#include "report/report_prefs.h"
#include "report/report_snapshot.h"
#include "report/timebox_spec.h"

class ReportStore : public QObject {
  Q_OBJECT
 public:
  // What one build takes: copies only, so it may run on any thread.
  struct BuildInputs {
    ActivityEvents events;
    QList<SessionSummary> summaries;
    QHash<QString, GroupTag> groups;
    QHash<QString, QString> liveNames;
    ReportFilters filters;
    TimeboxSpec timebox;
    ReportCalendar calendar;
    double now = 0;
    QList<UsageWindow> closedWindows;
    qint64 quotaCeilingHits = 0;
    std::optional<QuotaDiagnostics> diagnostics;
  };
  using Build = std::function<ReportSnapshot(const BuildInputs&)>;

  static constexpr int kDebounceMilliseconds = 250;
  static constexpr int kWindowsLimit = 400;

  explicit ReportStore(ReportInputs inputs, QObject* parent = nullptr);
  ~ReportStore() override;

  const ReportFilters& filters() const { return filters_; }
  // An equal filter set does nothing; another one is stored and schedules a reload.
  void setFilters(const ReportFilters& filters);
  const ReportSnapshot& snapshot() const { return snapshot_; }
  bool isLoading() const { return isLoading_; }
  // The report preferences' time box; writing saves it and does not reload.
  TimeboxSpec timebox() const;
  void setTimebox(const TimeboxSpec& timebox);

  // Cancels the task held and loads at once.
  void reload();
  // Cancels the pending or running reload; a load cancelled before its build keeps the old report.
  void cancelReload();

  // The groups the report's group filter offers, by name in code-point order.
  QList<GroupTag> groupOptions() const;
  // Session id to the tag of the last group listing it; session id to the live session's name.
  QHash<QString, GroupTag> groupTags() const;
  QHash<QString, QString> liveNames() const;

  // Seams: the time-box preferences (the shared ones unless replaced), the clock (seconds since
  // 1970), the calendar and the build, which always runs off the main thread.
  ReportPrefs* prefs;
  std::function<double()> now;
  std::function<ReportCalendar()> calendar = [] { return ReportCalendar::current(); };
  Build build;

 Q_SIGNALS:
  void filtersChanged();
  void snapshotChanged();
  void isLoadingChanged();

 private:
  void scheduleReload();
  void load(quint64 task);
  void gatherSummaries(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs, double since);
  void gatherAggregates(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs, double since);
  void startBuild(quint64 task, quint64 generation, std::shared_ptr<BuildInputs> inputs);
  void finishLoad(quint64 generation);
  void setLoading(bool loading);

  ReportInputs inputs_;
  ReportFilters filters_;
  ReportSnapshot snapshot_;
  bool isLoading_ = false;
  QTimer debounce_;
  quint64 task_ = 0;        // the reload task held; 0 for none
  quint64 nextTask_ = 0;
  quint64 newestLoad_ = 0;  // the generation of the newest load started
};
