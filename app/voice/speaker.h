// Spoken output. Each decision is announced once (ids already announced are skipped) and only
// while speech is enabled. No synthesiser is built in yet: an announcement is recorded and
// reported through `spoke`, and nothing is ever being spoken.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

struct PendingDecision;

class Speaker : public QObject {
  Q_OBJECT
 public:
  struct Segment {
    QString text;
    double pauseAfter = 0;
  };

  explicit Speaker(QObject* parent = nullptr) : QObject(parent) {}

  bool isEnabled = false;

  void announcePermission(const PendingDecision& decision);
  void announceQuestion(const PendingDecision& decision, int index);
  void announceReview(const PendingDecision& decision);
  // Forgets the announced marks of the ids not in `ids`.
  void keepOnly(const QSet<QUuid>& ids);
  void clearAnnounced() { announced_.clear(); }
  const QSet<QUuid>& announced() const { return announced_; }

  void say(const QList<Segment>& segments);
  bool isSpeaking() const { return false; }
  void stopSpeaking();

 Q_SIGNALS:
  // What was announced: "permission", "question <index>" or "review", with the decision's id.
  void spoke(const QString& what, const QUuid& id);
  void stoppedSpeaking();

 private:
  bool markAnnounced(const QUuid& id);

  QSet<QUuid> announced_;
  QSet<QUuid> reviewAnnounced_;
};
