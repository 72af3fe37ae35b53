// On-device dictation over the shared recogniser. A dictation spans the speaker's pauses and ends
// at stop(), cancel() or when the recogniser ends it (a final result or an error); its text stays
// in `transcript`. Before it opens the microphone it awaits `acquireMic`, through which the owner
// takes the microphone from the wake-word listener. It is the decision prompt's dictation: every
// state and transcript change is also a `dictationChanged`. Main thread only.
#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "decisions/dictation.h"
#include "voice/speech_permission_probe.h"
#include "voice/speech_recognition_engine.h"

class AudioInput;

class SpeechRecognizer : public Dictation {
  Q_OBJECT
 public:
  enum class State { idle, listening, micDenied, speechDenied, unavailable };

  // Null parts take this desktop's: the shared decoder, the default microphone, the desktop probe.
  explicit SpeechRecognizer(QObject* parent = nullptr);
  SpeechRecognizer(SpeechRecognitionEngine* engine, std::unique_ptr<AudioInput> input,
                   std::shared_ptr<SpeechPermissionProbe> probe, QObject* parent = nullptr);
  ~SpeechRecognizer() override;

  State state() const { return state_; }
  bool isListening() const override { return state_ == State::listening; }
  // Listening, or a start still under way.
  bool isBusy() const { return state_ == State::listening || activating_; }
  // The whole text recognised so far in the current dictation.
  const QString& transcript() const override { return transcript_; }
  void setTranscript(const QString& text);
  const QString& authDetail() const { return authDetail_; }

  // The owner's hooks.
  std::function<QLocale()> localeProvider = [] { return QLocale::system(); };
  // Called before the microphone opens; the dictation goes on when `done` runs.
  std::function<void(std::function<void()> done)> acquireMic = [](std::function<void()> done) { done(); };
  std::function<void(bool listening)> onListeningChange;

  // Empties the texts and starts dictation; does nothing while busy. The outcome shows in `state`.
  void start() override;
  // Ends dictation, keeping the transcript.
  void stop() override;
  // Empties the transcript.
  void clearTranscript() { setTranscript(QString()); }
  // Forgets the recognised text and ends dictation.
  void cancel();
  // Releases the microphone and the recognition under way; listening becomes idle.
  void cleanup();

  // Opens the desktop's sound settings (this desktop keeps no privacy panes) through
  // `soundSettingsOpener`. False when no settings program started.
  static bool openPrivacy(const QString& anchor);
  // Starts the desktop's sound-settings program; true when one started. Answers false until the
  // shell/app_hooks.cpp installs the desktop's opener.
  static std::function<bool()>& soundSettingsOpener();

  // The result handling of the running task (the recogniser's reports, and tests' scripted ones).
  void handleResult(SpeechRecognitionEngine::TaskId task, const QString& text, bool final, bool error);
  SpeechRecognitionEngine::TaskId currentTask() const { return task_; }

 Q_SIGNALS:
  void stateChanged(SpeechRecognizer::State state);
  void transcriptChanged(const QString& transcript);
  void authDetailChanged(const QString& detail);

 protected:
  void setState(State state);

 private:
  void authorize(std::function<void(bool)> done);
  void finishAuthorization(SpeechPermissionProbe::Status mic, SpeechPermissionProbe::Status speech,
                           const std::function<void(bool)>& done);
  void afterHandOver();
  void openAudio(bool available);
  void giveUp(State state);
  void setAuthDetail(const QString& detail);
  SpeechRecognitionEngine& engine();
  AudioInput& input();

  State state_ = State::idle;
  QString transcript_;
  QString committed_;
  QString current_;
  QString authDetail_;
  SpeechRecognitionEngine* engine_ = nullptr;
  std::unique_ptr<AudioInput> input_;
  std::shared_ptr<SpeechPermissionProbe> probe_;
  SpeechRecognitionEngine::TaskId task_ = 0;
  bool tapInstalled_ = false;
  bool activating_ = false;
};
