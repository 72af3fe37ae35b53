#include "report/session_activity_recorder.h"

#include <QTimer>
#include <chrono>

#include "kit/test_host.h"

namespace {

double wallClockNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

SessionActivityRecorder::SessionActivityRecorder(const std::optional<QString>& directory, QObject* parent)
    : QObject(parent),
      directory_(directory.value_or(ActivityLog::defaultDirectory())),
      sampler_(std::make_unique<ActivitySampler>(ActivityLog(directory_))) {
  thread_.setObjectName(QStringLiteral("activity-recorder"));
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.start();
}

SessionActivityRecorder::~SessionActivityRecorder() {
  // The context and its timers go on their own thread, after whatever operation runs there now;
  // the loop never waits on this thread, so this wait ends.
  QMetaObject::invokeMethod(
      context_,
      [context = context_] {
        delete context;
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  thread_.wait();
}

template <typename Work>
void SessionActivityRecorder::post(Work work) {
  QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

void SessionActivityRecorder::start(SessionRegistry registry, WorldProvider world, SampleCallback onSample) {
  if (TestHost::isRunning() || started_) return;
  started_ = true;
  registry_ = registry;
  world_ = std::move(world);
  onSample_ = std::move(onSample);
  // The log is set right before anything reads it: a report asked for at once waits behind this.
  post([this] {
    sampler_->startUp(wallClockNow());
    tick();
  });
}

// One pass: the registry is read here, `world` and `onSample` run on this object's (the main)
// thread, and the next pass is timed from the moment the main thread answered.
void SessionActivityRecorder::tick() {
  if (ended_) return;
  QList<LiveSession> live = registry_.snapshot();
  QMetaObject::invokeMethod(
      this,
      [this, live = std::move(live)] {
        World world = world_ ? world_() : World{};
        post([this, live, world = std::move(world)] {
          if (ended_) return;
          sampler_->observe(live, world.ourPids, world.pending, wallClockNow(), std::chrono::steady_clock::now());
          QMetaObject::invokeMethod(
              this,
              [this, live, world] {
                if (onSample_) onSample_(live, world.ourPids, world.pending);
                post([this] { QTimer::singleShot(kTickMilliseconds, Qt::PreciseTimer, context_, [this] { tick(); }); });
              },
              Qt::QueuedConnection);
        });
      },
      Qt::QueuedConnection);
}

void SessionActivityRecorder::append(const QList<ActivityEvent>& records) {
  post([this, records] { sampler_->log().append(records); });
}

void SessionActivityRecorder::noteStopped(const QString& sessionId) {
  post([this, sessionId] { sampler_->noteStopped(sessionId); });
}

void SessionActivityRecorder::endRecording(double at) {
  post([this, at] {
    ended_ = true;
    sampler_->endCockpitSessions(at);
  });
}

template <typename Value>
void SessionActivityRecorder::awaitAnswer(void (SessionActivityRecorder::*signal)(quint64, const Value&),
                                          quint64 request, QObject* receiver, std::function<void(const Value&)> callback) {
  // A queued connection is dropped with its receiver, so an answer never reaches a dead object.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(
      this, signal, receiver,
      [request, connection, callback = std::move(callback)](quint64 answered, const Value& value) {
        if (answered != request) return;
        QObject::disconnect(*connection);
        callback(value);
      },
      Qt::QueuedConnection);
}

void SessionActivityRecorder::totals(double at, QObject* receiver, std::function<void(const TotalsMap&)> callback) {
  const quint64 request = nextRequest_++;
  awaitAnswer(&SessionActivityRecorder::totalsAnswered, request, receiver, std::move(callback));
  post([this, at, request] { Q_EMIT totalsAnswered(request, sampler_->totals(at)); });
}

void SessionActivityRecorder::events(double since, double until, QObject* receiver,
                                     std::function<void(const ActivityEvents&)> callback) {
  const quint64 request = nextRequest_++;
  awaitAnswer(&SessionActivityRecorder::eventsAnswered, request, receiver, std::move(callback));
  post([this, since, until, request] { Q_EMIT eventsAnswered(request, sampler_->log().events(since, until)); });
}

void SessionActivityRecorder::observe(const QList<LiveSession>& live, const QSet<qint32>& ourPids,
                                      const QHash<QString, QString>& pending, double wall,
                                      ActivitySampler::MonoInstant mono) {
  Q_ASSERT(!started_);
  sampler_->observe(live, ourPids, pending, wall, mono);
}
