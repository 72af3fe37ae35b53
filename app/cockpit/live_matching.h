// The pairing of the cockpit's cards with the machine's live agent sessions: one tick (a snapshot
// of the live sessions off the main thread, the cards paired by process id, their processes
// sampled, the activity totals read), the sessions running outside the cockpit, and each card's
// one group claim.
//
// Main thread only. Every published property has its own change signal, emitted only when a tick
// changes it. After the registry is terminated a tick changes nothing. What else a tick does —
// the titles, the cockpit file, the cache duties, the poll's clock — runs through `duties`, which
// the store installs.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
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
class SessionActivityRecorder;
struct TickSnapshot;

class LiveMatching : public QObject {
  Q_OBJECT
 public:
  // Where the last tick spent its time, in nanoseconds: on the main thread (waits excluded) and in
  // the registry snapshot off it.
  struct TickTimings {
    qint64 mainThreadNs = 0;
    qint64 snapshotNs = 0;
  };

  // What a tick runs besides the pairing: the duties once its cards are paired, and the poll's
  // own once the tick is done (`changed`: what the cockpit shows changed).
  struct Duties {
    std::function<void(const QHash<QUuid, LiveSession>& resolved)> afterPairing;
    std::function<void(bool changed)> finishing;
  };

  LiveMatching(CardRegistry& registry, const CockpitClock& clock, QObject* parent = nullptr);
  ~LiveMatching() override;

  Duties duties;

  // The recorder whose live totals feed `times`; assigned by the composition root.
  SessionActivityRecorder* activity() const;
  void setActivity(SessionActivityRecorder* recorder);
  const QHash<QUuid, LiveTotals>& times() const { return times_; }
  const QHash<QUuid, ProcessSample>& samples() const { return samples_; }
  const QSet<QUuid>& forkable() const { return forkable_; }
  const QHash<QUuid, LiveSession>& resolved() const { return resolved_; }
  const QList<LiveSession>& liveSessions() const { return liveSessions_; }
  const TickTimings& lastTickTimings() const { return lastTickTimings_; }
  const SessionRegistry& sessionRegistry() const { return registry_; }

  // One tick now; `done` runs on the main thread once it has finished (the ticker, tests, tools).
  void resolve(std::function<void()> done = {});
  static bool samplesDisplayChanged(const QHash<QUuid, ProcessSample>& from, const QHash<QUuid, ProcessSample>& to);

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
  // A live session whose card was opened for a group and has not claimed it yet.
  bool awaitingClaim(const LiveSession& live) const;
  // The folder of the first agent card not paired yet (asleep, or still starting) that resumes
  // `sessionId` itself, not as the origin of a fork; none when no card does.
  std::optional<QString> heldFolder(const QString& sessionId) const;

  // A card leaving play: its process sample and its pairing go.
  void forgetSample(const CockpitSession& session);
  void forgetPairing(const QUuid& id);
  // At quit, once the cards' processes were ended: no pairing and no sample remain, and the
  // recorder ends the sessions it recorded for them.
  void clearAtQuit();

 Q_SIGNALS:
  void activityChanged();
  void timesChanged();
  void samplesChanged();
  void forkableChanged();
  void resolvedChanged();
  void liveSessionsChanged();

 private:
  friend struct CockpitStoreProbe;

  void applySnapshot(const TickSnapshot& snapshot, qint64 mainNsBefore, std::function<void()> done);
  void applyTotals(const QHash<QString, LiveTotals>& totals, const QHash<QUuid, LiveSession>& resolved,
                   bool changed, qint64 mainNsBefore, std::function<void()> done);
  void finishTick(bool changed, qint64 mainNsBefore, std::function<void()> done);
  // The session of each agent card whose pairing ends on this tick becomes the card's resume id.
  void keepEndedSessions(const QHash<QUuid, LiveSession>& newResolved);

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
  TickTimings lastTickTimings_;
};
