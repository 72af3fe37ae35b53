// A private PulseAudio for one test process: a pipe source at 16 kHz mono as the default input,
// fed in real time with silence or with queued speech, and a null sink as the default output whose
// monitor can be recorded. Start it before anything opens an audio device.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class PulseServer {
 public:
  PulseServer();
  ~PulseServer();

  bool start();
  // Ends the server abruptly, as a crash would.
  void kill();
  // espeak-ng speech (-v en-us -s 140) at 16 kHz mono, queued into the microphone.
  static QByteArray speech(const QString& text);
  void say(const QByteArray& pcm) { queued_ += pcm; }
  bool speechQueued() const { return !queued_.isEmpty(); }
  // The number of recording streams open on the pipe source (the microphone).
  int recordingStreams() const;
  // Records the null sink's monitor (16 kHz mono) until stopRecording.
  bool startRecording();
  // What was recorded so far, the recording going on.
  QByteArray recorded();
  QByteArray stopRecording();
  const QString& error() const { return error_; }

 private:
  void pump();
  QString pactl(const QStringList& arguments) const;

  QTemporaryDir dir_;
  QProcess server_;
  QProcess recorder_;
  int pipe_ = -1;
  QTimer pumpTimer_;
  QElapsedTimer clock_;
  qint64 written_ = 0;
  QByteArray queued_;
  QByteArray recorded_;
  QString error_;
};

// Spans of sound in 16-bit mono samples (16 kHz unless told): runs above a small level, joined
// across gaps shorter than `joinGapSeconds`.
struct SoundSpan {
  double start;
  double end;
};
QList<SoundSpan> soundSpans(const QByteArray& pcm, double joinGapSeconds = 0.1, int sampleRate = 16000);
// The seconds of sound in the spans, the gaps between them left out.
double soundingSeconds(const QList<SoundSpan>& spans);
