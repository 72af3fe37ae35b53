// What a hand engine is made of: where its frames come from, what looks at them, the clock of its
// frame throttle, and whether starting asks for camera access. The app's standard backend is the
// real camera with the detector of this build; `--hand-replay FILE` swaps in generated frames and
// a recording of hands, and tests bring their own.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "gestures/camera_source.h"
#include "gestures/hand_pose_detector.h"
#include "gestures/clock_seconds.h"

struct HandEngineBackend {
  std::function<std::unique_ptr<CameraSource>()> makeSource;
  std::shared_ptr<HandPoseDetector> detector;
  std::shared_ptr<const MonotonicClock> clock;  // read on the worker thread
  // A backend without a real camera needs no camera access.
  bool asksCameraAccess = true;
  // The hand models are not installed: the detector sees no hand, and the engine says why.
  bool handModelMissing = false;

  // The Qt Multimedia camera and the hand-landmark detector over the models installed beside the
  // executables; without them, the detector that sees no hand.
  static HandEngineBackend standard();
  static HandEngineBackend standard(const QString& modelFolder);
  // Generated frames at 30 fps answered from the recording.
  static HandEngineBackend replay(const QByteArray& recording);
  // The pictures of a folder played as camera frames, looked at by the standard detector.
  static HandEngineBackend images(const QString& folder);

  // The backend of the engine the app's composition root makes: `standard()` unless the entry
  // point chose another before building it.
  static HandEngineBackend forApp();
  static void setForApp(HandEngineBackend backend);
};
