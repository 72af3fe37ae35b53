// Speech through libespeak-ng: each announcement is synthesised synchronously into PCM on a thread
// of its own, its pauses appended as silence, then played with a QAudioSink on the default output.
#pragma once

#include <QBuffer>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

#include "voice/speech_output.h"

class QAudioSink;

class EspeakSpeechOutput : public QObject, public SpeechOutput {
  Q_OBJECT
 public:
  struct Pcm {
    QByteArray samples;  // signed 16-bit mono at sampleRate
    int sampleRate = 0;
    // Per segment: the sample where its spoken part ends and its pause begins.
    QList<qsizetype> pauseStarts;
  };

  explicit EspeakSpeechOutput(QObject* parent = nullptr);
  ~EspeakSpeechOutput() override;

  void speak(const QList<Segment>& segments, const QString& voice) override;
  void stop() override;
  bool isSpeaking() const override { return pending_ || sink_; }
  std::optional<QString> voiceFor(const QString& language) override;

  // Synthesises on the calling thread (espeak-ng is one engine per process: calls are serialised).
  // Each segment's own leading and trailing silence is cut, so its pause is exactly postDelay.
  // `cancelled` is polled while synthesising; a cancelled synthesis returns what it had.
  static Pcm synthesize(const QList<Segment>& segments, const QString& voice,
                        const std::function<bool()>& cancelled = {});

 private:
  void play(quint64 generation, const Pcm& pcm);
  void stopSink();

  QThread thread_;
  QObject* worker_ = nullptr;  // lives on thread_
  std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
  bool pending_ = false;
  std::unique_ptr<QAudioSink> sink_;
  QBuffer buffer_;
};
