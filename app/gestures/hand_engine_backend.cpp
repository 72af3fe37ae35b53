#include "gestures/hand_engine_backend.h"

#include <optional>

#include "gestures/generated_camera_source.h"
#include "gestures/image_folder_camera_source.h"
#include "gestures/landmark_hand_pose_detector.h"
#include "gestures/landmarks/hand_model_files.h"
#include "gestures/qt_camera_source.h"
#include "gestures/replay_hand_pose_detector.h"
#include "gestures/unavailable_hand_pose_detector.h"

namespace {

std::optional<HandEngineBackend>& chosenBackend() {
  static std::optional<HandEngineBackend> backend;
  return backend;
}

}  // namespace

HandEngineBackend HandEngineBackend::standard() { return standard(HandModelFiles::installedFolder()); }

HandEngineBackend HandEngineBackend::standard(const QString& modelFolder) {
  // Only presence is checked here; the files' digests and contents are checked when the camera
  // starts, on the engine's worker thread.
  const HandModelFiles files = HandModelFiles::in(modelFolder, LandmarkHandPoseDetector::useLiteModels);
  HandEngineBackend backend{[] { return std::make_unique<QtCameraSource>(); }, nullptr, systemMonotonicClock(), true};
  if (files.present()) {
    backend.detector = std::make_shared<LandmarkHandPoseDetector>(files);
  } else {
    backend.detector = std::make_shared<UnavailableHandPoseDetector>();
    backend.handModelMissing = true;
  }
  return backend;
}

HandEngineBackend HandEngineBackend::replay(const QByteArray& recording) {
  return HandEngineBackend{[] { return std::make_unique<GeneratedCameraSource>(); },
                           std::make_shared<ReplayHandPoseDetector>(recording), systemMonotonicClock(), false};
}

HandEngineBackend HandEngineBackend::images(const QString& folder) {
  HandEngineBackend backend = standard();
  backend.makeSource = [folder] { return std::make_unique<ImageFolderCameraSource>(folder); };
  backend.asksCameraAccess = false;
  return backend;
}

HandEngineBackend HandEngineBackend::forApp() { return chosenBackend().value_or(standard()); }

void HandEngineBackend::setForApp(HandEngineBackend backend) { chosenBackend() = std::move(backend); }
