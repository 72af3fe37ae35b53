// Tells when a held request was answered in the agent's own terminal.
//
// The agent shows its own dialog beside the hook; when the user answers there it runs the tool at
// once but does not end the hook, so the request would stay on the prompt for the rest of the turn.
// Two signs give it away: the session's live record leaves "waiting" after it was seen waiting
// (for a request that is its session's only one), and the transcript records the call's tool
// result with a permission decided without the hook. While any request is held, both are looked
// at every `intervalMs`, off the main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

#include "decisions/pending_decision.h"
#include "catalog/cc_transcript.h"
#include "live/live_session.h"

class HeldRequestWatch : public QObject {
  Q_OBJECT
 public:
  explicit HeldRequestWatch(QObject* parent = nullptr);
  // Waits for a look still under way.
  ~HeldRequestWatch() override;

  // The requests now held (the app's pending list); looking runs only while there is one.
  void setHeld(const QList<PendingDecision>& held);
  // A held request was answered elsewhere; called on the main thread, once per request.
  std::function<void(const QUuid&)> onAnsweredElsewhere;

  // What one look at a session found: its live record's status (none without a record or with a
  // status of no known kind) and the tool calls decided without the hook.
  struct Observation {
    std::optional<LiveSession::Status> status;
    QList<CCTranscript::ToolDecision> decisions;
  };
  // Reads the session's live record and transcript tail; safe from any thread.
  static Observation observe(const QString& sessionId);
  // The held requests of `sessionId` that `seen` shows answered elsewhere. `sawWaiting` holds the
  // requests whose record was seen waiting since they arrived, and is updated.
  static QList<QUuid> answeredElsewhere(const QList<PendingDecision>& held, const QString& sessionId,
                                        const Observation& seen, QSet<QUuid>& sawWaiting);

  static constexpr int intervalMs = 150;
  // A tool result this much older than the request's arrival (the two clocks are one, but the
  // app stamps a request a little after the agent asked) still counts as its answer.
  static constexpr qint64 arrivalSlackMs = 500;
  static constexpr qint64 transcriptTailBytes = 131072;

 private:
  void look();
  void apply(const QHash<QString, Observation>& seen);

  QList<PendingDecision> held_;
  QSet<QUuid> sawWaiting_;
  QTimer timer_;
  QThreadPool pool_;
  bool looking_ = false;
};
