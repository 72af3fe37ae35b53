// A camera source under a test's control: how a start ends (the camera comes up, is unavailable,
// its frames cannot be read, or nothing happens), after how long, how long a stop takes (or that
// it never finishes), and frames at a fixed rate or pushed by hand. A start still under way is not
// cancelled by a stop, like a camera that comes up late.
//
// The engine makes its source through a factory: a FakeCameraRig gives one and keeps a handle on
// the source it made. The rig must outlive the engine.
#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "gestures/camera_source.h"

class FakeCameraSource : public CameraSource {
  Q_OBJECT
 public:
  enum class StartOutcome { starts, unavailable, videoOutput, never };
  struct Script {
    StartOutcome outcome = StartOutcome::starts;
    int startDelayMs = 0;
    std::optional<int> stopDelayMs = 0;  // none: a stop never finishes
    int framesPerSecond = 30;            // 0: frames only through pushFrame()
    bool frontCamera = true;
  };

  explicit FakeCameraSource(const Script& script, QObject* parent = nullptr);

  void start() override;
  void stop(std::function<void()> done) override;

  // One frame now (also while stopped, as a late frame from the camera thread would be).
  void pushFrame();
  // One frame of this picture now.
  void pushFrame(const QImage& picture);

  Script script;
  int starts = 0;
  int stops = 0;
  int framesSent = 0;
  bool active() const { return active_; }

 private:
  QTimer frames_;
  bool active_ = false;
};

struct FakeCameraRig {
  FakeCameraSource::Script script;
  QPointer<FakeCameraSource> source;

  std::function<std::unique_ptr<CameraSource>()> factory() {
    return [this]() -> std::unique_ptr<CameraSource> {
      auto made = std::make_unique<FakeCameraSource>(script);
      source = made.get();
      return made;
    };
  }
};
