// A microphone stream for recognition: 16 kHz mono signed 16-bit samples, delivered on the main
// thread in the order they were captured.
#pragma once

#include <QByteArray>
#include <functional>

class AudioInput {
 public:
  virtual ~AudioInput() = default;
  // Opens the input and starts delivering audio. False when there is no usable input format or the
  // device does not start; nothing is delivered then.
  virtual bool start(std::function<void(const QByteArray& pcm)> onAudio, std::function<void()> onError) = 0;
  // Closes the input; nothing more is delivered. Safe when not running.
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
};
