#include "capture/hand_engine_backend.h"

#include <optional>

#include "capture/generated_camera_source.h"
#include "capture/qt_camera_source.h"
#include "capture/replay_hand_pose_detector.h"
#include "capture/unavailable_hand_pose_detector.h"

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
