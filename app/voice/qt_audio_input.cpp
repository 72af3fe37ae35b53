#include "voice/qt_audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

QtAudioInput::QtAudioInput(QObject* parent) : QObject(parent) {}

QtAudioInput::~QtAudioInput() { stop(); }

bool QtAudioInput::start(std::function<void(const QByteArray&)> onAudio, std::function<void()> onError) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return false;
  QAudioFormat format;
  format.setSampleRate(16000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return false;
  source_ = std::make_unique<QAudioSource>(device, format);
  onAudio_ = std::move(onAudio);
  onError_ = std::move(onError);
  device_ = source_->start();
  if (!device_ || source_->error() != QAudio::NoError) {
    stop();
    return false;
  }
  connect(device_, &QIODevice::readyRead, this, &QtAudioInput::drain);
  connect(source_.get(), &QAudioSource::stateChanged, this, &QtAudioInput::stateChanged);
  return true;
}

void QtAudioInput::stop() {
  if (!source_) return;
  std::unique_ptr<QAudioSource> source = std::move(source_);
  source->disconnect(this);
  if (device_) device_->disconnect(this);
  source->stop();
  device_.clear();
  onAudio_ = nullptr;
  onError_ = nullptr;
}

void QtAudioInput::drain() {
  if (!device_ || !onAudio_) return;
  const QByteArray pcm = device_->readAll();
  if (!pcm.isEmpty()) onAudio_(pcm);
}

void QtAudioInput::stateChanged() {
  if (!source_) return;
  const QAudio::Error error = source_->error();
  if (error == QAudio::NoError || error == QAudio::UnderrunError) return;
  // A lost device or a dead sound server: the owner ends its task and closes the input.
  std::function<void()> onError = onError_;
  stop();
  if (onError) onError();
}
