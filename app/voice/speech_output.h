// Where the speaker's words go: a synthesiser with its playback. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class SpeechOutput {
 public:
  struct Segment {
    QString text;
    double postDelay = 0;  // seconds of silence after the text
    bool operator==(const Segment&) const = default;
  };

  virtual ~SpeechOutput() = default;
  // Speaks the segments in order with `voice` (empty: the synthesiser's default), cutting off
  // whatever is being spoken or still prepared.
  virtual void speak(const QList<Segment>& segments, const QString& voice) = 0;
  // Stops at once (mid-word) and drops what was queued.
  virtual void stop() = 0;
  virtual bool isSpeaking() const = 0;
  // The synthesiser's voice for a language tag ("pt-BR", "es"), compared case-insensitively.
  virtual std::optional<QString> voiceFor(const QString& language) = 0;
};
