// Spoken output: the agent's pending decisions read aloud, each permission request and each
// question once per decision, and short texts (outcomes, replies). Words follow the dictation
// language: "en" is English, every other code Portuguese. Nothing is spoken while disabled, and
// a disabled announcement records nothing. Main thread.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "voice/speech_output.h"

struct PendingDecision;

class Speaker : public QObject {
  Q_OBJECT
 public:
  using Segment = SpeechOutput::Segment;

  // A null output takes espeak-ng, made on the first word spoken.
  explicit Speaker(QObject* parent = nullptr);
  explicit Speaker(std::unique_ptr<SpeechOutput> output, QObject* parent = nullptr);
  ~Speaker() override;

  bool isEnabled = false;
  std::function<QString()> languageProvider = [] { return QStringLiteral("pt"); };

  void announcePermission(const PendingDecision& decision);
  void announceQuestion(const PendingDecision& decision, int index);
  // Every call speaks; the caller keeps it to once per decision.
  void announceReview(const PendingDecision& decision);
  // Forgets the say-once keys of every decision not in `ids`.
  void keepOnly(const QSet<QUuid>& ids);
  void clearAnnounced() { announced_.clear(); }
  const QSet<QString>& announced() const { return announced_; }

  // Speaks one text without a pause, when enabled and the text is not empty.
  void say(const QString& text);
  bool isSpeaking() const;
  // Stops at once when something is being spoken.
  void stopSpeaking();

  // The words of each announcement in a language (tests read them).
  static QList<Segment> permissionSegments(const QString& language);
  static std::optional<QList<Segment>> questionSegments(const PendingDecision& decision, int index,
                                                        const QString& language);
  static QString reviewSentence(int questionCount, const QString& language);

 Q_SIGNALS:
  // What was announced: "permission", "question <index>" or "review", with the decision's id, or
  // "say" with a null id.
  void spoke(const QString& what, const QUuid& id);
  // The segments handed to the synthesiser.
  void spokeSegments(const QList<Speaker::Segment>& segments);

 private:
  void speak(const QList<Segment>& segments);
  std::optional<QString> voice(const QString& code);
  SpeechOutput& output();
  static QString idKey(const QUuid& id);

  std::unique_ptr<SpeechOutput> output_;
  QHash<QString, QString> voiceCache_;
  QSet<QString> announced_;
};
