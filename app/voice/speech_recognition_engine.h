// A streaming recogniser shared by dictation and the wake word, one task at a time. A task is one
// request: it spans the speaker's pauses and reports the joined text of everything heard so far;
// it ends only at endAudio (final result), on cancel (nothing more is reported) or on an error.
// Starting a task ends the one before it without a result. Results arrive on the main thread.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>

class SpeechRecognitionEngine {
 public:
  using TaskId = quint64;
  // `text` is the whole transcription so far; `final` ends the task (always with `error` set when
  // it failed).
  using ResultHandler = std::function<void(const QString& text, bool final, bool error)>;

  virtual ~SpeechRecognitionEngine() = default;
  // Calls `done(available)` on the main thread, through `context`, once it is known whether a
  // recogniser serves the locale (the first call may wait for the model to load).
  virtual void prepare(const QLocale& locale, QObject* context, std::function<void(bool available)> done) = 0;
  // Starts a task whose results go to `handler` through `context`.
  virtual TaskId beginTask(QObject* context, ResultHandler handler) = 0;
  // Audio of the task: 16 kHz mono signed 16-bit samples. Audio of an ended task is dropped.
  virtual void feed(TaskId task, const QByteArray& pcm) = 0;
  // No more audio: the task ends with its final result.
  virtual void endAudio(TaskId task) = 0;
  // Ends the task; nothing more is reported for it.
  virtual void cancel(TaskId task) = 0;
  // Frees the recogniser's model when no task runs and no load is under way; the next prepare or
  // task loads it again.
  virtual void releaseIdle() = 0;
};
