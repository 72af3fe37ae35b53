// Stand-ins for the machine's parts under the voice types: a recogniser whose results the test
// writes, a microphone that records its opens (or plays a recording), a permission probe whose
// answers the test gives, and a speech output that records what it was asked to say.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "voice/audio_input.h"
#include "voice/speech_output.h"
#include "voice/speech_permission_probe.h"
#include "voice/speech_recognition_engine.h"

namespace voicetest {

class ScriptedEngine : public SpeechRecognitionEngine {
 public:
  bool available = true;
  int prepares = 0;
  int begun = 0;
  QList<TaskId> cancelled;
  QList<TaskId> ended;
  qsizetype fedBytes = 0;
  int releases = 0;

  void prepare(const QLocale&, QObject* context, std::function<void(bool)> done) override {
    ++prepares;
    QTimer::singleShot(0, context, [done = std::move(done), ok = available] { done(ok); });
  }
  TaskId beginTask(QObject* context, ResultHandler handler) override {
    ++begun;
    current_ = ++next_;
    context_ = context;
    handler_ = std::move(handler);
    return current_;
  }
  void feed(TaskId task, const QByteArray& pcm) override {
    if (task == current_) fedBytes += pcm.size();
  }
  void endAudio(TaskId task) override { ended.append(task); }
  void cancel(TaskId task) override {
    cancelled.append(task);
    if (task == current_) current_ = 0;
  }
  void releaseIdle() override { ++releases; }
  TaskId current() const { return current_; }
  // A result of the running task, as the recogniser would report it.
  void result(const QString& text, bool final = false, bool error = false) {
    if (!current_ || !context_ || !handler_) return;
    ResultHandler handler = handler_;
    if (final) current_ = 0;
    handler(text, final, error);
  }

 private:
  TaskId next_ = 0;
  TaskId current_ = 0;
  QPointer<QObject> context_;
  ResultHandler handler_;
};

// Counts opens and closes; can refuse to open, lose the device, or play PCM in paced chunks.
class FakeAudioInput : public AudioInput {
 public:
  struct Log {
    int starts = 0;
    int stops = 0;
    int openNow = 0;
    int mostOpen = 0;
  };
  explicit FakeAudioInput(std::shared_ptr<Log> log, bool opens = true) : log_(std::move(log)), opens_(opens) {}
  ~FakeAudioInput() override { stop(); }

  bool start(std::function<void(const QByteArray&)> onAudio, std::function<void()> onError) override {
    ++log_->starts;
    if (!opens_) return false;
    running_ = true;
    ++log_->openNow;
    log_->mostOpen = std::max(log_->mostOpen, log_->openNow);
    onAudio_ = std::move(onAudio);
    onError_ = std::move(onError);
    return true;
  }
  void stop() override {
    if (!running_) return;
    running_ = false;
    ++log_->stops;
    --log_->openNow;
  }
  bool isRunning() const override { return running_; }
  void setOpens(bool opens) { opens_ = opens; }
  void deliver(const QByteArray& pcm) {
    if (running_ && onAudio_) onAudio_(pcm);
  }
  void loseDevice() {
    if (!running_) return;
    std::function<void()> onError = onError_;
    stop();
    if (onError) onError();
  }

 private:
  std::shared_ptr<Log> log_;
  bool opens_;
  bool running_ = false;
  std::function<void(const QByteArray&)> onAudio_;
  std::function<void()> onError_;
};

// Answers of the probe: fixed statuses, and requests answered when the test says so.
class SettableProbe : public SpeechPermissionProbe {
 public:
  Status mic = Status::authorized;
  Status spoken = Status::authorized;
  int micRequests = 0;
  int speechRequests = 0;
  bool defer = false;
  bool grantMic = true;
  Status speechAnswer = Status::authorized;

  Status microphone() const override { return mic; }
  Status speech() const override { return spoken; }
  void requestMicrophone(std::function<void(bool)> done) override {
    ++micRequests;
    answer([this, done] { done(grantMic); });
  }
  void requestSpeech(std::function<void(Status)> done) override {
    ++speechRequests;
    answer([this, done] { done(speechAnswer); });
  }
  // Runs the answers held back while `defer` was set.
  void answerAll() {
    const QList<std::function<void()>> held = std::exchange(held_, {});
    for (const auto& answerNow : held) answerNow();
  }
  qsizetype waiting() const { return held_.size(); }

 private:
  void answer(std::function<void()> now) {
    if (defer)
      held_.append(std::move(now));
    else
      now();
  }
  QList<std::function<void()>> held_;
};

class RecordingOutput : public SpeechOutput {
 public:
  struct Log {
    QList<QList<Segment>> spoken;
    QList<QString> voices;
    int stops = 0;
    QStringList voiceLookups;
    bool speaking = false;
  };
  explicit RecordingOutput(std::shared_ptr<Log> log, QStringList voices = {QStringLiteral("pt-br"), QStringLiteral("en-us"), QStringLiteral("es")})
      : log_(std::move(log)), voices_(std::move(voices)) {}
  void speak(const QList<Segment>& segments, const QString& voice) override {
    if (log_->speaking) ++log_->stops;  // a new speech cuts the old one off
    log_->spoken.append(segments);
    log_->voices.append(voice);
    log_->speaking = true;
  }
  void stop() override {
    ++log_->stops;
    log_->speaking = false;
  }
  bool isSpeaking() const override { return log_->speaking; }
  std::optional<QString> voiceFor(const QString& language) override {
    log_->voiceLookups.append(language);
    for (const QString& voice : voices_)
      if (voice.compare(language, Qt::CaseInsensitive) == 0) return voice;
    return std::nullopt;
  }

 private:
  std::shared_ptr<Log> log_;
  QStringList voices_;
};

}  // namespace voicetest
