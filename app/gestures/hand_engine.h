// The camera side of hand gestures: starts and stops the one camera capture, asks for camera
// access on the way, hands every frame to the pose processor on its worker thread, and publishes
// the latest hand results as state on the main thread. A capture is manual (the user or a command
// asked for it) or automatic (started only because a decision waits for a gesture); it is parked
// while the machine sleeps or the screen is locked. The engine has no timer: every start and stop
// comes from its callers.
//
// Starts and stops complete later: `isRunning` turns true once the camera is active and false once
// a stop has finished. Each stop or suspension begins a new start generation: a start still
// waiting for access or for the camera when that happens is stale, tears down what it brought up
// and never sets `isRunning`, and frame results of an earlier generation are dropped.
#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "gestures/frame_hand.h"
#include "gestures/gesture_kind.h"
#include "gestures/hand_engine_backend.h"
#include "gestures/hand_frame_result.h"

class HandEngineWorker;

class HandEngine : public QObject {
  Q_OBJECT
 public:
  // The app's backend (HandEngineBackend::forApp()).
  explicit HandEngine(QObject* parent = nullptr);
  explicit HandEngine(HandEngineBackend backend, QObject* parent = nullptr);
  ~HandEngine() override;

  // Published state. `changed` tells a change of the capture's state (running, error, access,
  // kind of capture, suspension) and of the smoothed pose and its label. The data of each frame
  // (hands, hand detected, positions, raw pose) changes with nearly every frame: `handsChanged`
  // fires on every assignment of the hands and `frameTickChanged` once per published frame.
  bool isRunning() const { return running_; }
  GestureKind lastGesture() const { return lastGesture_; }
  const QString& lastConfidenceLabel() const { return lastConfidenceLabel_; }
  bool handDetected() const { return handDetected_; }
  // Palm centre and index fingertip of the first hand, in the detector's coordinates.
  std::optional<QPointF> handPosition() const { return handPosition_; }
  std::optional<QPointF> indexTipPosition() const { return indexTipPosition_; }
  GestureKind rawGesture() const { return rawGesture_; }
  // Every hand of the last frame that has a palm centre, in detection order.
  const QList<FrameHand>& hands() const { return hands_; }
  // Frame results published since creation or the last stop.
  std::uint64_t frameTick() const { return frameTick_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  const QString& cameraAuthStatus() const { return cameraAuthStatus_; }
  void setCameraAuthStatus(const QString& label);
  // The last start failed because access is refused, which only the system can fix.
  bool showOpenSettings() const { return showOpenSettings_; }
  bool isAutomaticSession() const { return automatic_; }
  // A stop has been asked for and has not finished yet (`isRunning` may still be true).
  bool isStopping() const { return stopsInFlight_ > 0; }
  bool isSuspended() const { return suspended_; }
  // While suspended (or resumed during a stop still under way): whether to restart, and as an
  // automatic capture when true.
  std::optional<bool> pendingResume() const { return pendingResume_; }

  int okHandCount() const;
  int fistHandCount() const;
  // Two fists level (heights within 0.2) and apart (at least 0.1 across): the first two fists count.
  bool wheelGrip() const { return wheelGrip(hands_); }
  static bool wheelGrip(const QList<FrameHand>& hands);

  // The frame source, made on the first start and kept; a camera preview may show it.
  CameraSource* cameraSource() const { return source_.get(); }

  // Called on the main thread after an automatic capture has stopped, once `isRunning` is false.
  std::function<void()> onAutomaticStop;

  void start(bool automatic);
  void stop();
  // Parks the camera ("sleep", "display-sleep", "lock") and remembers whether to bring it back.
  void suspend(const QString& reason);
  // Ends a suspension; true when a restart was started now. When the suspension's stop is still
  // under way, the restart waits for it to finish and the answer is false.
  bool resume(const QString& reason);

  // The main-thread half of one processed frame: the hands, then the frame result.
  void publishHands(const QList<FrameHand>& hands);
  void publishResult(const HandFrameResult& result);

 Q_SIGNALS:
  void changed();
  void runningChanged(bool running);
  void lastGestureChanged(GestureKind gesture);
  void handsChanged();
  void frameTickChanged(std::uint64_t tick);

 private:
  void startCamera(std::uint64_t generation, bool automatic);
  void accessSettled(std::uint64_t generation, bool granted);
  void configureAndStart(std::uint64_t generation);
  void ensureSource();
  void sourceStarted();
  void sourceFailed(CameraSource::Failure failure);
  void stopFinished(bool wasAutomatic);
  void restartAfterStops();
  bool startUnderWay() const { return startingGeneration_ && *startingGeneration_ == generation_; }

  void setRunning(bool value);
  void setLastGesture(GestureKind value);
  void setAutomatic(bool value);
  void setSuspended(bool value);
  void setError(const std::optional<QString>& value);
  void setShowOpenSettings(bool value);
  template <typename T>
  void assign(T& member, const T& value);

  HandEngineBackend backend_;
  std::unique_ptr<CameraSource> source_;
  std::unique_ptr<HandEngineWorker> worker_;

  bool running_ = false;
  GestureKind lastGesture_ = GestureKind::none;
  QString lastConfidenceLabel_;
  bool handDetected_ = false;
  std::optional<QPointF> handPosition_;
  std::optional<QPointF> indexTipPosition_;
  GestureKind rawGesture_ = GestureKind::none;
  QList<FrameHand> hands_;
  std::uint64_t frameTick_ = 0;
  std::optional<QString> errorMessage_;
  QString cameraAuthStatus_;
  bool showOpenSettings_ = false;
  bool automatic_ = false;
  bool suspended_ = false;
  std::optional<bool> pendingResume_;

  std::uint64_t generation_ = 1;
  // The generation of a start waiting for access or for the camera to come up.
  std::optional<std::uint64_t> startingGeneration_;
  int stopsInFlight_ = 0;
  // A start that came while a stop was still under way: made once the stop has finished.
  std::optional<bool> startAfterStop_;
};
