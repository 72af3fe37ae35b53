// The observable usage history: owns the usage log scanner (on its own worker thread) and the
// Tendrel cost recorder (on another), publishes the aggregates of the chosen range, the token
// rate of the last ten minutes and a load state, and after each refresh hands the recorder the
// turns since its marker. Main thread only; signals fire only on change, except aggregates.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/session_summary.h"
#include "tendrel/tendrel_context.h"
#include "usage/serial_worker.h"
#include "usage/usage_aggregates.h"
#include "usage/usage_log_scanner.h"

class TendrelRecorder;

class UsageHistoryStore : public QObject {
  Q_OBJECT

 public:
  struct State {
    enum class Kind { failed, idle, loading, ready };
    Kind kind = Kind::idle;
    QString text;  // what to show when failed
    bool operator==(const State&) const = default;
  };

  struct Options {
    UsageLogScanner::Options scanner;
    QString tendrelFolder;  // empty: ~/.ambrel/tendrel
  };

  static constexpr qint64 kWeekSeconds = 604'800;
  static constexpr qint64 kRateWindowSeconds = 600;

  explicit UsageHistoryStore(QObject* parent = nullptr);
  explicit UsageHistoryStore(Options options, QObject* parent = nullptr);
  ~UsageHistoryStore() override;
  // How many exist in the process: the app holds exactly one (the usage store's).
  static int liveInstances();

  const State& state() const { return state_; }
  const UsageAggregates& aggregates() const { return aggregates_; }
  std::optional<double> tokensPerMinute() const { return tokensPerMinute_; }
  UsageRange range() const { return range_; }
  // Re-aggregates the turns already read (no file is read) when the history is ready.
  void setRange(UsageRange range);

  // From idle only: loading, then the first refresh.
  void loadIfNeeded();
  // Scans, aggregates, sets the rate and state, feeds the recorder, then calls `done`; while a
  // refresh runs it calls `done` at once.
  void refresh(std::function<void()> done = {});
  void refreshNow() { refresh(); }

  // The scanner's other results, computed on its thread and handed back on this one.
  void summaries(const std::optional<QDateTime>& since, std::function<void(QList<SessionSummary>)> done);
  void aggregatesFor(const std::optional<QDateTime>& since, int windowsLimit,
                     std::function<void(UsageAggregates)> done);
  void contextProfiles(std::function<void(TendrelContext::Profiles)> done);

  // The recorder, for the tool and tests to look at between refreshes (its thread is then idle).
  std::shared_ptr<const TendrelRecorder> tendrelRecorder() const { return tendrel_; }

  // Tokens per minute over the last ten minutes: their sum / 10; none without a turn in them.
  static std::optional<double> rate(const QList<UsageTurn>& turns, const QDateTime& now);

 Q_SIGNALS:
  void stateChanged();
  void aggregatesChanged();
  void tokensPerMinuteChanged();
  void rangeChanged();
  void refreshed();

 private:
  std::optional<QDateTime> sinceFor(UsageRange range) const;
  // Aggregates the current range from what the scanner already read.
  void showRange();
  void setState(const State& state);
  void setAggregates(UsageAggregates aggregates);
  void setTokensPerMinute(std::optional<double> rate);
  void recordForAudit(std::function<void()> then);
  void feedRecorder(const QDateTime& markerAt, std::function<void()> then);

  State state_;
  UsageAggregates aggregates_;
  std::optional<double> tokensPerMinute_;
  UsageRange range_ = UsageRange::all;
  bool refreshing_ = false;
  bool pruned_ = false;  // the recorder's old files were pruned during this run
  // The workers are declared after what they use, so they stop before it is destroyed.
  std::shared_ptr<UsageLogScanner> scanner_;
  std::shared_ptr<TendrelRecorder> tendrel_;
  SerialWorker scannerThread_;
  SerialWorker recorderThread_;
};
