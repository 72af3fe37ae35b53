// Carries work along the links between cockpit cards: when the agent of an upstream card finishes
// a turn, its latest answer is sent, under a short context header, as a queued message to the
// agent of every linked downstream card. A hop count per session stops answers after three hops,
// and the last relayed answer per session is never relayed twice. Main thread only.
//
// The cockpit store's side is reached through the std::function members, which the owner sets:
// `cards` (the cards in display order), `resolved` (the live session matched to a card) and
// `downstream` (the cards linked below a card, in card order); so are the transcript readers,
// without which nothing is relayed, and where they run (`readAnswer`: the app reads off the main
// thread).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "live/live_session.h"
#include "live/session_messenger.h"

class SessionPipeline {
 public:
  struct Card {
    QUuid id;
    QString name;  // as the card shows it now
    QString cwd;
  };

  // At most this much of the transcript's end is read for the answer.
  static constexpr qint64 kAnswerTailBytes = 1'048'576;
  // A session whose hop count is above this relays nothing.
  static constexpr int kMaxDepth = 2;

  SessionPipeline();

  std::function<QList<Card>()> cards;
  std::function<std::optional<LiveSession>(const QUuid& cardId)> resolved;
  std::function<QList<Card>(const QUuid& cardId)> downstream;
  // The transcript readers: the transcript of a stopped session (from the path the agent reported,
  // if any) and the latest answer in it, read from at most `kAnswerTailBytes` of its end.
  std::function<std::optional<QString>(const std::optional<QString>& path, const QString& sessionId)> resolveTranscript;
  std::function<std::optional<QString>(const QString& path)> latestAnswer;
  // Where the transcript is read: `read` runs there and `done` gets its answer back on the main
  // thread. Unset: read in place, before handleStop returns.
  using AnswerRead = std::function<std::optional<QString>()>;
  std::function<void(AnswerRead read, std::function<void(std::optional<QString>)> done)> readAnswer;
  // The messenger; the real one unless replaced.
  std::function<SessionMessenger::Result(const QString& text, const LiveSession& to)> send;

  void handleStop(const QString& sessionId, const std::optional<QString>& transcriptPath);

  // The context header that precedes a relayed answer.
  static QString header(const Card& upstream);

  int depthOf(const QString& sessionId) const { return depthOf_.value(sessionId, 0); }
  std::optional<QString> lastForwarded(const QString& sessionId) const;

 private:
  std::optional<Card> upstreamCard(const QString& sessionId) const;
  void relay(const QString& sessionId, int depth, const Card& upstream, const QList<Card>& targets,
             const std::optional<QString>& answer);

  // Answers read elsewhere come back only while the pipeline lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QHash<QString, QString> lastForwarded_;
  QHash<QString, int> depthOf_;
};
