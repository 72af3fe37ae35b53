#include "gestures/hand_engine_backend.h"

#include <optional>

#include "gestures/generated_camera_source.h"
#include "gestures/qt_camera_source.h"
#include "gestures/replay_hand_pose_detector.h"
#include "gestures/unavailable_hand_pose_detector.h"

namespace {

std::optional<HandEngineBackend>& chosenBackend() {
  static std::optional<HandEngineBackend> backend;
  return backend;
}

}  // namespace

HandEngineBackend HandEngineBackend::standard() {
  return HandEngineBackend{[] { return std::make_unique<QtCameraSource>(); },
                           std::make_shared<UnavailableHandPoseDetector>(), systemMonotonicClock(), true};
}

HandEngineBackend HandEngineBackend::replay(const QByteArray& recording) {
  return HandEngineBackend{[] { return std::make_unique<GeneratedCameraSource>(); },
                           std::make_shared<ReplayHandPoseDetector>(recording), systemMonotonicClock(), false};
}

HandEngineBackend HandEngineBackend::forApp() { return chosenBackend().value_or(standard()); }

void HandEngineBackend::setForApp(HandEngineBackend backend) { chosenBackend() = std::move(backend); }
