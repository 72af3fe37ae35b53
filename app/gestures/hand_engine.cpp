#include "gestures/hand_engine.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "gestures/camera_permission.h"
#include "gestures/hand_engine_worker.h"
#include "gestures/unavailable_hand_pose_detector.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"

namespace {

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString currentAuthLabel() { return CameraPermission::statusLabel(CameraPermission::authorizationStatus()); }

// Two automatic wishes stay automatic; a manual one wins.
bool mergedWish(const std::optional<bool>& earlier, bool automatic) { return earlier ? *earlier && automatic : automatic; }

}  // namespace

template <typename T>
void HandEngine::assign(T& member, const T& value) {
  if (member == value) return;
  member = value;
  Q_EMIT changed();
}

HandEngine::HandEngine(QObject* parent) : HandEngine(HandEngineBackend::forApp(), parent) {}

HandEngine::HandEngine(HandEngineBackend backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), cameraAuthStatus_(currentAuthLabel()) {
  if (!backend_.clock) backend_.clock = systemMonotonicClock();
  if (!backend_.detector) backend_.detector = std::make_shared<UnavailableHandPoseDetector>();
  auto processor = std::make_unique<HandPoseProcessor>(backend_.detector, backend_.clock);
  const QPointer<HandEngine> self(this);
  // Runs on the worker thread; the engine outlives it (its destructor joins the worker).
  auto deliver = [this, self](std::uint64_t generation, HandPoseProcessor::Output output) {
    QMetaObject::invokeMethod(
        this,
        [self, generation, hands = std::move(output.hands)] {
          if (self && generation == self->generation_) self->publishHands(hands);
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this,
        [self, generation, result = std::move(output.result)] {
          if (self && generation == self->generation_) self->publishResult(result);
        },
        Qt::QueuedConnection);
  };
  worker_ = std::make_unique<HandEngineWorker>(std::move(processor), std::move(deliver));
}

HandEngine::~HandEngine() {
  // The camera first, so that no frame reaches the worker once it is gone.
  source_.reset();
  worker_.reset();
}

void HandEngine::setCameraAuthStatus(const QString& label) { assign(cameraAuthStatus_, label); }

int HandEngine::okHandCount() const {
  return static_cast<int>(std::count_if(hands_.begin(), hands_.end(), [](const FrameHand& h) { return h.pose == GestureKind::ok; }));
}

int HandEngine::fistHandCount() const {
  return static_cast<int>(
      std::count_if(hands_.begin(), hands_.end(), [](const FrameHand& h) { return h.pose == GestureKind::fist; }));
}

bool HandEngine::wheelGrip(const QList<FrameHand>& hands) {
  QList<QPointF> fists;
  for (const FrameHand& hand : hands)
    if (hand.pose == GestureKind::fist && fists.size() < 2) fists.append(hand.point);
  if (fists.size() < 2) return false;
  return std::abs(fists[0].y() - fists[1].y()) <= 0.2 && std::abs(fists[0].x() - fists[1].x()) >= 0.1;
}

void HandEngine::start(bool automatic) {
  if (suspended_) {
    pendingResume_ = mergedWish(pendingResume_, automatic);
    DebugLog::event(QStringLiteral("hand_engine_start_while_suspended"), {{QStringLiteral("automatic"), flagText(automatic)}});
    return;
  }
  if (!running_) setAutomatic(automatic);
  else if (!automatic) setAutomatic(false);
  const std::uint64_t generation = generation_;
  QTimer::singleShot(0, this, [this, generation, automatic] { startCamera(generation, automatic); });
}

void HandEngine::startCamera(std::uint64_t generation, bool automatic) {
  if (generation != generation_) return;  // a stop or a suspension came first
  if (stopsInFlight_ > 0) {
    startAfterStop_ = mergedWish(startAfterStop_, automatic);
    return;
  }
  if (running_ || startUnderWay()) return;
  startingGeneration_ = generation;
  setError(std::nullopt);
  setShowOpenSettings(false);
  setCameraAuthStatus(currentAuthLabel());
  if (!backend_.asksCameraAccess) {
    accessSettled(generation, true);
    return;
  }
  CameraPermission::requestAccess(this, [this, generation](bool granted) { accessSettled(generation, granted); });
}

void HandEngine::accessSettled(std::uint64_t generation, bool granted) {
  setCameraAuthStatus(currentAuthLabel());
  if (generation != generation_) return;  // stale: nothing was brought up yet
  if (!granted) {
    startingGeneration_.reset();
    const CameraAuthorization status = CameraPermission::authorizationStatus();
    if (status == CameraAuthorization::denied || status == CameraAuthorization::restricted) {
      setError(localizedFormat(QStringLiteral("Camera Blocked Status"), {CameraPermission::statusLabel(status)}));
      setShowOpenSettings(true);
    } else {
      setError(localized(QStringLiteral("Camera Permission Denied")));
    }
    return;
  }
  configureAndStart(generation);
}

void HandEngine::configureAndStart(std::uint64_t generation) {
  if (generation != generation_) return;
  ensureSource();
  worker_->accept(generation);
  source_->start();
}

void HandEngine::ensureSource() {
  if (source_) return;
  source_ = backend_.makeSource();
  HandEngineWorker* worker = worker_.get();
  source_->onFrame = [worker](CameraFrame frame) { worker->offer(std::move(frame)); };
  source_->onStarted = [this] { sourceStarted(); };
  source_->onFailed = [this](CameraSource::Failure failure) { sourceFailed(failure); };
}

void HandEngine::sourceStarted() {
  if (!startUnderWay()) {
    // A start that was stopped meanwhile: take down what came up, and never report it running.
    // (A late report while a newer start already runs the camera changes nothing.)
    if (!running_ || stopsInFlight_ > 0) {
      worker_->refuse();
      source_->stop({});
    }
    return;
  }
  startingGeneration_.reset();
  setRunning(true);
  // The camera runs, but without the hand models no hand is ever seen: say so.
  if (backend_.handModelMissing) setError(localized(QStringLiteral("Hand Model Missing")));
  DebugLog::event(QStringLiteral("hand_engine_started"), {{QStringLiteral("automatic"), flagText(automatic_)}});
}

void HandEngine::sourceFailed(CameraSource::Failure failure) {
  const QString text = localized(failure == CameraSource::Failure::videoOutput ? QStringLiteral("Video Output Failed")
                                                                              : QStringLiteral("Camera Unavailable"));
  if (startUnderWay()) {
    startingGeneration_.reset();
    worker_->refuse();
    setError(text);
    return;
  }
  if (running_ && stopsInFlight_ == 0) {
    // The running camera went away: the capture is over.
    setError(text);
    stop();
  }
}

void HandEngine::stop() {
  const bool wasAutomatic = automatic_;
  setAutomatic(false);
  pendingResume_.reset();
  startAfterStop_.reset();
  ++generation_;
  startingGeneration_.reset();
  worker_->refuse();
  ++stopsInFlight_;
  const QPointer<HandEngine> self(this);
  auto finished = [self, wasAutomatic] {
    if (self) self->stopFinished(wasAutomatic);
  };
  if (source_) source_->stop(std::move(finished));
  else QTimer::singleShot(0, this, std::move(finished));
}

void HandEngine::stopFinished(bool wasAutomatic) {
  --stopsInFlight_;
  setRunning(false);
  setLastGesture(GestureKind::none);
  assign(lastConfidenceLabel_, QString());
  handDetected_ = false;
  if (frameTick_ != 0) {
    frameTick_ = 0;
    Q_EMIT frameTickChanged(0);
  }
  setCameraAuthStatus(currentAuthLabel());
  DebugLog::event(QStringLiteral("hand_engine_stopped"), {{QStringLiteral("was_automatic"), flagText(wasAutomatic)}});
  if (wasAutomatic && onAutomaticStop) onAutomaticStop();
  if (stopsInFlight_ == 0) restartAfterStops();
}

void HandEngine::restartAfterStops() {
  if (suspended_) return;
  // A resume that came during the stop, else a start that came during it.
  std::optional<bool> wish = std::exchange(pendingResume_, std::nullopt);
  if (!wish) wish = std::exchange(startAfterStop_, std::nullopt);
  startAfterStop_.reset();
  if (wish) start(*wish);
}

void HandEngine::suspend(const QString& reason) {
  if (suspended_) return;
  const bool wasRunning = running_ && stopsInFlight_ == 0;
  const bool wasAutomatic = automatic_;
  // What to bring back: a running or starting capture, or a start waiting for a stop to finish.
  std::optional<bool> wanted;
  if (wasRunning || startUnderWay()) wanted = automatic_;
  else if (startAfterStop_) wanted = startAfterStop_;
  if (wasRunning || startUnderWay()) {
    stop();
  } else {
    ++generation_;
    startAfterStop_.reset();
  }
  setSuspended(true);
  pendingResume_ = wanted;
  DebugLog::event(QStringLiteral("hand_engine_suspend"), {{QStringLiteral("reason"), reason},
                                                          {QStringLiteral("was_running"), flagText(wasRunning)},
                                                          {QStringLiteral("was_automatic"), flagText(wasAutomatic)}});
}

bool HandEngine::resume(const QString& reason) {
  if (!suspended_) return false;
  setSuspended(false);
  if (!pendingResume_) {
    DebugLog::event(QStringLiteral("hand_engine_resume"), {{QStringLiteral("reason"), reason}});
    return false;
  }
  const QString automatic = flagText(*pendingResume_);
  if (stopsInFlight_ > 0) {
    // The suspension's stop is still under way: the restart follows its end (pendingResume stays).
    DebugLog::event(QStringLiteral("hand_engine_resume_after_stop"),
                    {{QStringLiteral("reason"), reason}, {QStringLiteral("automatic"), automatic}});
    return false;
  }
  const bool wish = *std::exchange(pendingResume_, std::nullopt);
  DebugLog::event(QStringLiteral("hand_engine_resume"), {{QStringLiteral("reason"), reason}, {QStringLiteral("automatic"), automatic}});
  start(wish);
  return true;
}

void HandEngine::publishHands(const QList<FrameHand>& hands) {
  hands_ = hands;
  Q_EMIT handsChanged();
}

void HandEngine::publishResult(const HandFrameResult& result) {
  setLastGesture(result.stable);
  assign(lastConfidenceLabel_, result.labelIsKey ? localized(result.label) : result.label);
  // The frame's own hand data changes with nearly every frame: its readers follow frameTick.
  handDetected_ = result.detected;
  handPosition_ = result.palm;
  rawGesture_ = result.raw;
  indexTipPosition_ = result.tip;
  ++frameTick_;
  Q_EMIT frameTickChanged(frameTick_);
}

void HandEngine::setRunning(bool value) {
  if (running_ == value) return;
  running_ = value;
  Q_EMIT runningChanged(value);
  Q_EMIT changed();
}

void HandEngine::setLastGesture(GestureKind value) {
  if (lastGesture_ == value) return;
  lastGesture_ = value;
  Q_EMIT lastGestureChanged(value);
  Q_EMIT changed();
}

void HandEngine::setAutomatic(bool value) { assign(automatic_, value); }
void HandEngine::setSuspended(bool value) { assign(suspended_, value); }
void HandEngine::setError(const std::optional<QString>& value) { assign(errorMessage_, value); }
void HandEngine::setShowOpenSettings(bool value) { assign(showOpenSettings_, value); }
