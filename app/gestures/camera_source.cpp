#include "gestures/camera_source.h"

#include <QMutexLocker>
#include <utility>

CameraSource::ObserverId CameraSource::addFrameObserver(std::function<void(const CameraFrame&)> observer) {
  QMutexLocker lock(&observersLock_);
  const ObserverId id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void CameraSource::removeFrameObserver(ObserverId id) {
  QMutexLocker lock(&observersLock_);
  observers_.erase(id);
}

void CameraSource::deliver(const CameraFrame& frame) {
  if (onFrame) onFrame(frame);
  // Held while the observers run, so that a removal waits for a call under way.
  QMutexLocker lock(&observersLock_);
  for (const auto& [id, observer] : observers_) observer(frame);
}
