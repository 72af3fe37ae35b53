// The always-on listener for the wake phrase: the product word ("ambrel", or its spoken variants
// "ambrul" and "embrel") followed by an agent word ("claude", "code", ...). Once it hears the
// phrase it is armed and captures what follows from the agent word on; 3.0 s after the last
// partial result it hands that text to `onUtterance`. It shares the recogniser with dictation and
// never holds the microphone while dictation does (the owner switches it off first). Main thread.
#pragma once

#include <QElapsedTimer>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "voice/speech_permission_probe.h"
#include "voice/speech_recognition_engine.h"

class AudioInput;

class WakeWordListener : public QObject {
  Q_OBJECT
 public:
  enum class State { off, listening, armed, micDenied, speechDenied, unavailable };

  // Null parts take this desktop's: the shared decoder, the default microphone, the desktop probe.
  explicit WakeWordListener(QObject* parent = nullptr);
  WakeWordListener(SpeechRecognitionEngine* engine, std::unique_ptr<AudioInput> input,
                   std::shared_ptr<SpeechPermissionProbe> probe, QObject* parent = nullptr);
  ~WakeWordListener() override;

  State state() const { return state_; }
  // Why the state is `unavailable`: no recogniser model for the language, or no microphone.
  enum class Unavailable { none, noModel, noMicrophone };
  Unavailable unavailableReason() const { return state_ == State::unavailable ? unavailable_ : Unavailable::none; }
  // The latest partial transcription, as the recogniser wrote it; never cleared.
  const QString& lastHeard() const { return lastHeard_; }
  const QString& lastCommand() const { return lastCommand_; }
  // Written by the owner only: the outcome of the last utterance.
  const QString& lastError() const { return lastError_; }
  void setLastError(const QString& text);
  const QString& lastAction() const { return lastAction_; }
  void setLastAction(const QString& text);
  bool isActive() const { return active_; }

  std::function<void(const QString&)> onUtterance;
  std::function<void(bool capturing)> onWakeStateChange;
  std::function<QLocale()> localeProvider = [] { return QLocale::system(); };
  // Seconds without a partial result that end an utterance.
  double silenceTimeout = 3.0;

  // Switches listening on or off; a call with the value it already has does nothing.
  void setActive(bool on);
  // When active, restarts the engine so that a new locale takes effect.
  void reloadLocale();

  // Word matching, also used by the command router.
  static QString normalize(const QString& word);
  static std::optional<qsizetype> findWake(const QStringList& normalizedWords);
  static bool isClaudeTrigger(const QString& normalizedWord);
  static bool isAgentWord(const QString& normalizedWord);
  // The text split at U+0020 only, empty pieces dropped.
  static QStringList rawWords(const QString& text);

  // One partial transcription of the running task (the recogniser's reports, and tests').
  void onPartial(const QString& text);

 Q_SIGNALS:
  void activeChanged(bool active);
  void stateChanged(WakeWordListener::State state);
  // lastHeard, lastCommand, lastError or lastAction changed.
  void textsChanged();

 private:
  void setState(State state);
  void startEngine();
  void authorize(std::function<void(bool)> done);
  void openAudio(bool available);
  void stopEngine();
  void startTask();
  void restartTask(bool afterError);
  void handleResult(SpeechRecognitionEngine::TaskId generation, const QString& text, bool final, bool error);
  void inputLost();
  void scheduleRetry();
  void retry();
  void onSilence();
  void endCapture();
  SpeechRecognitionEngine& engine();
  AudioInput& input();

  State state_ = State::off;
  Unavailable unavailable_ = Unavailable::none;
  QString lastHeard_;
  QString lastCommand_;
  QString lastError_;
  QString lastAction_;
  SpeechRecognitionEngine* engine_ = nullptr;
  std::unique_ptr<AudioInput> input_;
  std::shared_ptr<SpeechPermissionProbe> probe_;
  SpeechRecognitionEngine::TaskId taskGen_ = 0;  // the running task; 0 when none
  bool tapInstalled_ = false;
  bool active_ = false;
  bool capturing_ = false;
  QString pendingCommand_;
  QTimer silenceTimer_;
  // A task that fails within a second of its start is retried after a back-off (1 s doubling to
  // 30 s, reset by the next partial), so a broken device cannot spin the main thread.
  QElapsedTimer taskStarted_;
  int backoffMs_ = 0;
  bool retrying_ = false;
  QTimer retryTimer_;
};
