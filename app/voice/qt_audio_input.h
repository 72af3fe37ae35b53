// The default audio input through Qt Multimedia, asked for 16 kHz mono Int16 (the sound server
// converts). A missing device or one that refuses the format is "no usable input format".
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "voice/audio_input.h"

class QAudioSource;
class QIODevice;

class QtAudioInput : public QObject, public AudioInput {
  Q_OBJECT
 public:
  explicit QtAudioInput(QObject* parent = nullptr);
  ~QtAudioInput() override;

  bool start(std::function<void(const QByteArray& pcm)> onAudio, std::function<void()> onError) override;
  void stop() override;
  bool isRunning() const override { return source_ != nullptr; }

 private:
  void drain();
  void stateChanged();

  std::unique_ptr<QAudioSource> source_;
  QPointer<QIODevice> device_;
  std::function<void(const QByteArray&)> onAudio_;
  std::function<void()> onError_;
};
