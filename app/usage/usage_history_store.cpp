#include "usage/usage_history_store.h"

#include <atomic>

#include "tendrel/tendrel_recorder.h"
#include "kit/localization_manager.h"
#include "transcripts/turn_usage.h"

namespace {

struct ScanOutcome {
  UsageAggregates aggregates;
  QList<UsageTurn> recent;
};

}  // namespace

namespace {
std::atomic<int> g_liveHistories{0};
}  // namespace

UsageHistoryStore::UsageHistoryStore(QObject* parent) : UsageHistoryStore(Options{}, parent) {}

UsageHistoryStore::UsageHistoryStore(Options options, QObject* parent)
    : QObject(parent),
      scanner_(std::make_shared<UsageLogScanner>(options.scanner)),
      tendrel_(std::make_shared<TendrelRecorder>(options.tendrelFolder)),
      scannerThread_(QStringLiteral("UsageLogScanner")),
      recorderThread_(QStringLiteral("TendrelRecorder")) {
  ++g_liveHistories;
}

UsageHistoryStore::~UsageHistoryStore() { --g_liveHistories; }

int UsageHistoryStore::liveInstances() { return g_liveHistories.load(); }

std::optional<QDateTime> UsageHistoryStore::sinceFor(UsageRange range) const {
  if (range == UsageRange::week) return QDateTime::currentDateTimeUtc().addSecs(-kWeekSeconds);
  return std::nullopt;
}

void UsageHistoryStore::setState(const State& state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

void UsageHistoryStore::setAggregates(UsageAggregates aggregates) {
  aggregates_ = std::move(aggregates);
  Q_EMIT aggregatesChanged();
}

void UsageHistoryStore::setTokensPerMinute(std::optional<double> rate) {
  if (rate == tokensPerMinute_) return;
  tokensPerMinute_ = rate;
  Q_EMIT tokensPerMinuteChanged();
}

void UsageHistoryStore::setRange(UsageRange range) {
  if (range == range_) return;
  range_ = range;
  Q_EMIT rangeChanged();
  if (state_.kind != State::Kind::ready) return;
  showRange();
}

void UsageHistoryStore::showRange() {
  aggregatesFor(sinceFor(range_), UsageLogScanner::kWindowsLimit,
                [this](UsageAggregates a) { setAggregates(std::move(a)); });
}

void UsageHistoryStore::loadIfNeeded() {
  if (state_.kind != State::Kind::idle) return;
  setState({State::Kind::loading, {}});
  refresh();
}

void UsageHistoryStore::refresh(std::function<void()> done) {
  if (refreshing_) {
    if (done) done();
    return;
  }
  refreshing_ = true;
  const UsageRange scanned = range_;
  const std::optional<QDateTime> since = sinceFor(scanned);
  const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kRateWindowSeconds);
  std::shared_ptr<UsageLogScanner> scanner = scanner_;
  scannerThread_.run<ScanOutcome>(
      [scanner, since, cutoff] { return ScanOutcome{scanner->scan(since), scanner->recentTurns(cutoff)}; }, this,
      [this, done, scanned](ScanOutcome outcome) {
        const bool empty = outcome.aggregates.turns == 0;
        setAggregates(std::move(outcome.aggregates));
        setTokensPerMinute(rate(outcome.recent, QDateTime::currentDateTimeUtc()));
        if (empty) {
          const QString text = LocalizationManager::shared().localizedString(
              QStringLiteral("Usage History Empty"), QStringLiteral("Usage History Empty"));
          setState({State::Kind::failed, text});
        } else {
          setState({State::Kind::ready, {}});
          // A range chosen while the first scan ran was not aggregated then (there was nothing to
          // aggregate from yet): the scan's figures are of the range it started with.
          if (range_ != scanned) showRange();
        }
        recordForAudit([this, done] {
          refreshing_ = false;
          if (done) done();
          Q_EMIT refreshed();
        });
      });
}

void UsageHistoryStore::recordForAudit(std::function<void()> then) {
  const QDateTime noted = QDateTime::currentDateTimeUtc();
  std::shared_ptr<TendrelRecorder> recorder = tendrel_;
  using Marker = std::optional<TendrelRecorder::Marker>;
  recorderThread_.run<Marker>(
      [recorder] {
        recorder->loadMarker();
        return recorder->marker();
      },
      this, [this, recorder, noted, then](Marker marker) {
        if (!marker) {
          // The first run starts the record now and records nothing.
          recorderThread_.run<bool>(
              [recorder, noted] {
                recorder->loadMarker();
                if (!recorder->marker()) recorder->saveMarker({noted, {}});
                return true;
              },
              this, [then](bool) { then(); });
          return;
        }
        if (!pruned_) {
          pruned_ = true;
          const QDateTime now = QDateTime::currentDateTimeUtc();
          recorderThread_.post([recorder, now] { recorder->prune(now); });
        }
        feedRecorder(marker->at, then);
      });
}

void UsageHistoryStore::feedRecorder(const QDateTime& markerAt, std::function<void()> then) {
  std::shared_ptr<UsageLogScanner> scanner = scanner_;
  std::shared_ptr<TendrelRecorder> recorder = tendrel_;
  scannerThread_.run<QList<UsageTurn>>(
      [scanner, markerAt] { return scanner->recentTurns(markerAt); }, this,
      [this, recorder, then](QList<UsageTurn> turns) {
        recorderThread_.run<int>([recorder, turns] { return recorder->record(turns); }, this,
                                 [then](int) { then(); });
      });
}

void UsageHistoryStore::summaries(const std::optional<QDateTime>& since,
                                  std::function<void(QList<SessionSummary>)> done) {
  std::shared_ptr<UsageLogScanner> scanner = scanner_;
  scannerThread_.run<QList<SessionSummary>>([scanner, since] { return scanner->summaries(since); }, this,
                                            std::move(done));
}

void UsageHistoryStore::aggregatesFor(const std::optional<QDateTime>& since, int windowsLimit,
                                      std::function<void(UsageAggregates)> done) {
  std::shared_ptr<UsageLogScanner> scanner = scanner_;
  scannerThread_.run<UsageAggregates>(
      [scanner, since, windowsLimit] { return scanner->aggregates(since, windowsLimit); }, this, std::move(done));
}

void UsageHistoryStore::contextProfiles(std::function<void(TendrelContext::Profiles)> done) {
  std::shared_ptr<UsageLogScanner> scanner = scanner_;
  scannerThread_.run<TendrelContext::Profiles>([scanner] { return scanner->contextProfiles(); }, this,
                                               std::move(done));
}

std::optional<double> UsageHistoryStore::rate(const QList<UsageTurn>& turns, const QDateTime& now) {
  if (turns.isEmpty()) return std::nullopt;
  if (turns.last().at().msecsTo(now) >= kRateWindowSeconds * 1000) return std::nullopt;
  qint64 sum = 0;
  for (const UsageTurn& t : turns) sum = TurnUsage::addClamped(sum, t.tokens);
  if (sum <= 0) return std::nullopt;
  return double(sum) / 10.0;
}
