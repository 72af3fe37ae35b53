// The pairing of the cockpit's cards with the machine's live agent sessions: the poll holders and
// the ticker, one tick (a snapshot of the live sessions off the main thread, the cards paired by
// process id, their processes sampled, the activity totals read), the sessions running outside the
// cockpit, and the supervisor's hold on the poll.
//
// Main thread only. Every published property has its own change signal, emitted only when a tick
// changes it (pollHolders notifies on every acquire and release). After the registry is
// terminated a tick changes nothing. What else a tick does — the titles, the cockpit file, the
// cache duties — runs through `duties`, which the store installs.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <array>
#include <functional>
#include <optional>

#include "cockpit/cockpit_clock.h"
#include "live/live_session.h"
#include "live/process_sample.h"
#include "live/process_sampler.h"
#include "live/session_registry.h"
#include "report/live_totals.h"

class CardRegistry;
class CockpitSession;
class PollTicker;
class SessionActivityRecorder;
struct TickSnapshot;

class LiveMatching : public QObject {
  Q_OBJECT
 public:
  // Who keeps the ticker running.
  enum class PollHolder { cockpitWindow, fleetMonitor, tendrel, mobileClients };
  static constexpr std::array<PollHolder, 4> allPollHolders{PollHolder::cockpitWindow, PollHolder::fleetMonitor,
                                                            PollHolder::tendrel, PollHolder::mobileClients};
  // "cockpit", "monitor", "tendrel", "mobile".
  static QString rawValue(PollHolder holder);
  static std::optional<PollHolder> pollHolderFromRaw(const QString& raw);

  // Where the last tick spent its time, in nanoseconds: on the main thread (waits excluded) and in
  // the registry snapshot off it.
  struct TickTimings {
    qint64 mainThreadNs = 0;
    qint64 snapshotNs = 0;
  };

  // What runs around the ticks besides the pairing, in this order: the restore and the agent
  // bridge's targets before the ticker starts (the targets alone when another holder joins), and
  // the duties of each tick once its cards are paired.
  struct Duties {
    std::function<void()> beforeStart;
    std::function<void()> publishTargets;
    std::function<void(const QHash<QUuid, LiveSession>& resolved)> afterPairing;
  };

  // Seconds between ticks while something visible holds the poll, and otherwise.
  static constexpr double kVisiblePollInterval = 2.0;
  static constexpr double kBackgroundPollInterval = 5.0;

  LiveMatching(CardRegistry& registry, const CockpitClock& clock, QObject* parent = nullptr);
  ~LiveMatching() override;

  Duties duties;
  // Called after a tick that changed what the cockpit shows, while a visible holder holds the poll.
  std::function<void()> onResolved;

  // The recorder whose live totals feed `times`; assigned by the composition root.
  SessionActivityRecorder* activity() const;
  void setActivity(SessionActivityRecorder* recorder);
  const QHash<QUuid, LiveTotals>& times() const { return times_; }
  const QHash<QUuid, ProcessSample>& samples() const { return samples_; }
  const QSet<QUuid>& forkable() const { return forkable_; }
  const QHash<QUuid, LiveSession>& resolved() const { return resolved_; }
  const QList<LiveSession>& liveSessions() const { return liveSessions_; }
  bool tickerRunning() const { return ticker_ != nullptr; }
  const QDateTime& navigatorClock() const { return navigatorClock_; }
  quint64 navigatorClockTick() const { return navigatorClockTick_; }
  const QSet<PollHolder>& pollHolders() const { return pollHolders_; }
  const TickTimings& lastTickTimings() const { return lastTickTimings_; }
  const SessionRegistry& sessionRegistry() const { return registry_; }

  void acquirePoll(PollHolder holder);
  void releasePoll(PollHolder holder);
  // One tick now; `done` runs on the main thread once it has finished (the ticker, tests, tools).
  void resolve(std::function<void()> done = {});
  double pollSleepInterval() const;
  static bool samplesDisplayChanged(const QHash<QUuid, ProcessSample>& from, const QHash<QUuid, ProcessSample>& to);
  void stopTicker();
  // Holds the poll for the supervisor while a paired supervised card's cache is worth keeping warm.
  void syncTendrelPoll();

  // The first card resuming `sessionId`, or, failing that for a card, running it live.
  CockpitSession* sessionResuming(const QString& sessionId) const;
  // The live agent's folder when the card runs one, else the card's own.
  QString liveCwd(const CockpitSession& session) const;
  QSet<qint32> ourPids() const;
  // The first card, in card order, resolved to that live session.
  std::optional<QUuid> cardIdForSessionId(const QString& sessionId) const;
  // The live agent sessions no card is resolved to, newest start first.
  QList<LiveSession> externalSessions() const;
  // The one claim each card opened for a work group makes once it is paired.
  void claimGroups(const QHash<QUuid, LiveSession>& resolved);

  // A card leaving play: its process sample and its pairing go.
  void forgetSample(const CockpitSession& session);
  void forgetPairing(const QUuid& id);
  // At quit: no pairing and no sample remain.
  void clearAtQuit();

 Q_SIGNALS:
  void activityChanged();
  void timesChanged();
  void samplesChanged();
  void forkableChanged();
  void resolvedChanged();
  void liveSessionsChanged();
  void tickerChanged();
  void navigatorClockChanged();
  void navigatorClockTickChanged();
  void pollHoldersChanged();

 private:
  friend struct CockpitStoreProbe;

  void start();
  void applySnapshot(const TickSnapshot& snapshot, qint64 mainNsBefore, std::function<void()> done);
  void applyTotals(const QHash<QString, LiveTotals>& totals, const QHash<QUuid, LiveSession>& resolved,
                   bool changed, qint64 mainNsBefore, std::function<void()> done);
  void finishTick(bool changed, qint64 mainNsBefore, std::function<void()> done);
  // The session of each agent card whose pairing ends on this tick becomes the card's resume id.
  void keepEndedSessions(const QHash<QUuid, LiveSession>& newResolved);
  bool awaitingClaim(const LiveSession& live) const;

  CardRegistry& cards_;
  const CockpitClock& clock_;
  QPointer<SessionActivityRecorder> activity_;
  QHash<QUuid, LiveTotals> times_;
  QHash<QUuid, ProcessSample> samples_;
  QSet<QUuid> forkable_;
  ProcessSampler sampler_;
  SessionRegistry registry_;
  QHash<QUuid, LiveSession> resolved_;
  QList<LiveSession> liveSessions_;
  QSet<QUuid> groupClaimed_;
  PollTicker* ticker_ = nullptr;  // a child of this part
  QDateTime navigatorClock_;
  quint64 navigatorClockTick_ = 0;
  QSet<PollHolder> pollHolders_;
  TickTimings lastTickTimings_;
};
