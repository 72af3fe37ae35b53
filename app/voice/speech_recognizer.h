// On-device dictation. The recogniser itself comes with the voice work; until then starting it
// reports `unavailable` and no transcript grows. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class SpeechRecognizer : public QObject {
  Q_OBJECT
 public:
  enum class State { idle, listening, micDenied, speechDenied, unavailable };

  explicit SpeechRecognizer(QObject* parent = nullptr);

  State state() const { return state_; }
  bool isListening() const { return state_ == State::listening; }
  // Listening, or a start still under way.
  bool isBusy() const { return state_ == State::listening; }
  // The whole text recognised so far in the current dictation.
  const QString& transcript() const { return transcript_; }

  // Empties the transcript and starts dictation.
  void start();
  // Ends dictation, keeping the transcript.
  void stop();
  // Empties the transcript.
  void clearTranscript();
  // Forgets the recognised text and ends dictation.
  void cancel();
  // Releases the microphone and the recognition under way; listening becomes idle.
  void cleanup();

 Q_SIGNALS:
  void stateChanged(SpeechRecognizer::State state);
  void transcriptChanged(const QString& transcript);

 protected:
  // The recognising backend reports its state here.
  void setState(State state);

 private:

  State state_ = State::idle;
  QString transcript_;
};
