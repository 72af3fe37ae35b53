// Dictation as the decision prompt and the question gestures use it: a dictation started on the
// user's cue, whether it listens, the text recognised so far, and a notice on every change the
// prompt redraws for. The voice recogniser implements it; the interaction runtime hands it in.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>

class Dictation : public QObject {
  Q_OBJECT
 public:
  explicit Dictation(QObject* parent = nullptr) : QObject(parent) {}

  virtual bool isListening() const = 0;
  // The whole text recognised so far in the current dictation.
  virtual const QString& transcript() const = 0;
  // Empties the text and starts a dictation; does nothing while one is under way.
  virtual void start() = 0;
  // Ends the dictation, keeping the text.
  virtual void stop() = 0;

 Q_SIGNALS:
  // The dictation's state or its text changed.
  void dictationChanged();
};
