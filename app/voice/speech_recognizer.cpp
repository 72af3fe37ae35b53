#include "voice/speech_recognizer.h"

SpeechRecognizer::SpeechRecognizer(QObject* parent) : QObject(parent) {}

void SpeechRecognizer::start() {
  clearTranscript();
  // No recogniser is built in yet.
  setState(State::unavailable);
}

void SpeechRecognizer::stop() {
  if (state_ == State::listening) setState(State::idle);
}

void SpeechRecognizer::clearTranscript() {
  if (transcript_.isEmpty()) return;
  transcript_.clear();
  Q_EMIT transcriptChanged(transcript_);
}

void SpeechRecognizer::setState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged(state);
}

void SpeechRecognizer::cancel() {
  clearTranscript();
  cleanup();
}

void SpeechRecognizer::cleanup() {
  if (state_ == State::listening) setState(State::idle);
}
