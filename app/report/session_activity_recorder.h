// The app's activity recorder: samples every agent session of the machine every 2 seconds into
// the activity log and keeps the cockpit sessions' live totals.
//
// An actor: its state lives on a thread of its own and every operation is a queued call run
// there one at a time. Nothing waits for it: appends and stop notices are posted, and `totals`
// and `events` answer through a callback run on the receiver's thread. Its loop asks `world` and
// tells `onSample` on the thread that made the recorder (the main thread) and goes on when that
// reply is back, so nothing may block on the recorder from there.
//
// Create and destroy it on the main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "report/activity_event.h"
#include "report/activity_events.h"
#include "report/activity_sampler.h"
#include "report/live_totals.h"
#include "live/live_session.h"
#include "live/session_registry.h"

class SessionActivityRecorder : public QObject {
  Q_OBJECT
 public:
  using LiveTotals = ::LiveTotals;
  using TotalsMap = QHash<QString, LiveTotals>;

  // What the main thread knows at a tick: the cockpit cards' processes and, per session with an
  // open decision, the tool of its first one.
  struct World {
    QSet<qint32> ourPids;
    QHash<QString, QString> pending;
  };
  using WorldProvider = std::function<World()>;
  using SampleCallback =
      std::function<void(const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending)>;

  static constexpr int kTickMilliseconds = 2000;

  // `directory`: the activity folder; none gives ~/.ambrel/activity. Creates nothing on disk.
  explicit SessionActivityRecorder(const std::optional<QString>& directory = std::nullopt, QObject* parent = nullptr);
  ~SessionActivityRecorder() override;

  // Starts the sampling loop once; does nothing under the test host or when it already runs.
  void start(SessionRegistry registry, WorldProvider world, SampleCallback onSample = {});
  bool isStarted() const { return started_; }

  // Queued operations.
  void append(const QList<ActivityEvent>& records);
  void noteStopped(const QString& sessionId);
  // The app quits, and with it every card's process: the cockpit's sessions end at `at` (seconds
  // since 1970) and the loop takes no further pass. Records appended later are still written.
  void endRecording(double at);
  // The answer reaches `callback` on `receiver`'s thread, and not at all once `receiver` is gone.
  void totals(double at, QObject* receiver, std::function<void(const TotalsMap&)> callback);
  void events(double since, double until, QObject* receiver, std::function<void(const ActivityEvents&)> callback);

  // One tick run directly with chosen clocks, on a recorder that was not started (tests).
  void observe(const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending,
               double wall, ActivitySampler::MonoInstant mono);

  const QString& directory() const { return directory_; }

 Q_SIGNALS:
  // Emitted on the recorder's thread; each request's connection takes only its own answer.
  void totalsAnswered(quint64 request, const SessionActivityRecorder::TotalsMap& totals);
  void eventsAnswered(quint64 request, const ActivityEvents& events);

 private:
  // Runs `work` on the recorder's thread.
  template <typename Work>
  void post(Work work);
  void tick();
  // Connects `callback` to the next emission of `signal` carrying `request`, on `receiver`.
  template <typename Value>
  void awaitAnswer(void (SessionActivityRecorder::*signal)(quint64, const Value&), quint64 request,
                   QObject* receiver, std::function<void(const Value&)> callback);

  QString directory_;
  std::unique_ptr<ActivitySampler> sampler_;  // touched only on the recorder's thread
  QThread thread_;
  QObject* context_ = nullptr;  // lives on thread_; queued work runs in its name
  SessionRegistry registry_;
  WorldProvider world_;
  SampleCallback onSample_;
  bool started_ = false;
  bool ended_ = false;  // touched only on the recorder's thread
  std::atomic<quint64> nextRequest_{1};
};
