#include "voice/speech_recognizer.h"

#include "kit/debug_log.h"
#include "kit/text/graphemes.h"
#include "voice/qt_audio_input.h"
#include "voice/sphinx_decoder.h"

SpeechRecognizer::SpeechRecognizer(QObject* parent) : SpeechRecognizer(nullptr, nullptr, nullptr, parent) {}

SpeechRecognizer::SpeechRecognizer(SpeechRecognitionEngine* engine, std::unique_ptr<AudioInput> input,
                                   std::shared_ptr<SpeechPermissionProbe> probe, QObject* parent)
    : Dictation(parent),
      engine_(engine),
      input_(std::move(input)),
      probe_(probe ? std::move(probe) : SpeechPermissionProbe::desktop()) {}

SpeechRecognizer::~SpeechRecognizer() {
  onListeningChange = nullptr;
  cleanup();
}

SpeechRecognitionEngine& SpeechRecognizer::engine() {
  // The shared decoder (and its thread) exists only once something dictates.
  return engine_ ? *engine_ : SphinxDecoder::shared();
}

AudioInput& SpeechRecognizer::input() {
  if (!input_) input_ = std::make_unique<QtAudioInput>();
  return *input_;
}

void SpeechRecognizer::setTranscript(const QString& text) {
  if (text == transcript_) return;
  transcript_ = text;
  Q_EMIT transcriptChanged(transcript_);
  Q_EMIT dictationChanged();
}

void SpeechRecognizer::setState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged(state);
  Q_EMIT dictationChanged();
}

void SpeechRecognizer::setAuthDetail(const QString& detail) {
  if (detail == authDetail_) return;
  authDetail_ = detail;
  Q_EMIT authDetailChanged(detail);
}

void SpeechRecognizer::start() {
  if (state_ == State::listening || activating_) return;
  activating_ = true;
  committed_.clear();
  current_.clear();
  setTranscript(QString());
  QPointer<SpeechRecognizer> self(this);
  authorize([self](bool ok) {
    if (!self) return;
    if (!ok) {
      self->activating_ = false;
      return;
    }
    self->acquireMic([self] {
      if (self) self->afterHandOver();
    });
  });
}

void SpeechRecognizer::authorize(std::function<void(bool)> done) {
  using Status = SpeechPermissionProbe::Status;
  const Status mic = probe_->microphone();
  const Status speech = probe_->speech();
  if (mic == Status::authorized && speech == Status::authorized) {
    setAuthDetail(SpeechPermissionProbe::detail(mic, speech));
    done(true);
    return;
  }
  // A status decided earlier is not asked again; only undetermined ones are.
  std::shared_ptr<SpeechPermissionProbe> probe = probe_;
  QPointer<SpeechRecognizer> self(this);
  probe->askUndetermined([self, probe, done = std::move(done)](Status mic, Status speech) {
    if (self) self->finishAuthorization(mic, speech, done);
  });
}

void SpeechRecognizer::finishAuthorization(SpeechPermissionProbe::Status mic, SpeechPermissionProbe::Status speech,
                                           const std::function<void(bool)>& done) {
  using Status = SpeechPermissionProbe::Status;
  setAuthDetail(SpeechPermissionProbe::detail(mic, speech));
  if (mic != Status::authorized) {
    setState(State::micDenied);
    done(false);
  } else if (speech != Status::authorized) {
    setState(State::speechDenied);
    done(false);
  } else {
    done(true);
  }
}

void SpeechRecognizer::afterHandOver() {
  QPointer<SpeechRecognizer> self(this);
  engine().prepare(localeProvider(), this, [self](bool available) {
    if (self) self->openAudio(available);
  });
}

void SpeechRecognizer::giveUp(State state) {
  cleanup();
  setState(state);
  activating_ = false;
}

void SpeechRecognizer::openAudio(bool available) {
  if (!available) {
    giveUp(State::unavailable);
    return;
  }
  QPointer<SpeechRecognizer> self(this);
  const bool opened = input().start(
      [self](const QByteArray& pcm) {
        if (self && self->task_) self->engine().feed(self->task_, pcm);
      },
      [self] {
        // The device went away: the dictation ends like a recognition error, its text kept.
        if (self && self->task_) self->handleResult(self->task_, QString(), true, true);
      });
  if (!opened) {
    giveUp(State::unavailable);
    return;
  }
  tapInstalled_ = true;
  setState(State::listening);
  if (onListeningChange) onListeningChange(true);
  DebugLog::event(QStringLiteral("dictation_listening"));
  // The engine reports only the task it runs now, so its results belong to task_.
  task_ = engine().beginTask(this, [self](const QString& text, bool final, bool error) {
    if (self) self->handleResult(self->task_, text, final, error);
  });
  activating_ = false;
}

void SpeechRecognizer::handleResult(SpeechRecognitionEngine::TaskId task, const QString& text, bool final,
                                    bool error) {
  // Late results of an ended or replaced dictation change nothing.
  if (task == 0 || task != task_) return;
  if (!text.isEmpty()) {
    const qsizetype currentLength = Graphemes::count(current_);
    if (!current_.isEmpty() && Graphemes::count(text) < currentLength / 2 && currentLength >= 4) {
      // The recogniser started over: what it dropped is kept as finished text.
      committed_ = committed_.isEmpty() ? current_ : committed_ + QLatin1Char(' ') + current_;
      DebugLog::event(QStringLiteral("dictation_commit"),
                      {{QStringLiteral("acumulado_chars"), QString::number(Graphemes::count(committed_))}});
    }
    current_ = text;
    setTranscript(committed_.isEmpty() ? current_ : committed_ + QLatin1Char(' ') + current_);
  }
  if (!final) return;
  DebugLog::event(QStringLiteral("dictation_final"), {{QStringLiteral("chars"), QString::number(Graphemes::count(transcript_))},
                                                     {QStringLiteral("err"), error ? QStringLiteral("1") : QStringLiteral("0")}});
  task_ = 0;  // the recogniser has ended it
  cleanup();
}

void SpeechRecognizer::stop() {
  // The recogniser's final result comes after the task is forgotten and is dropped: callers read
  // `transcript` first.
  if (task_) engine().endAudio(task_);
  task_ = 0;
  cleanup();
}

void SpeechRecognizer::cancel() {
  committed_.clear();
  current_.clear();
  setTranscript(QString());
  cleanup();
}

void SpeechRecognizer::cleanup() {
  if (tapInstalled_) {
    input().stop();
    tapInstalled_ = false;
  }
  if (task_) engine().cancel(task_);
  task_ = 0;
  if (state_ != State::listening) return;
  setState(State::idle);
  if (onListeningChange) onListeningChange(false);
}

bool SpeechRecognizer::openPrivacy(const QString& anchor) {
  (void)anchor;  // both panes are the sound settings here
  return soundSettingsOpener()();
}

std::function<bool()>& SpeechRecognizer::soundSettingsOpener() {
  static std::function<bool()> opener = [] { return false; };
  return opener;
}
