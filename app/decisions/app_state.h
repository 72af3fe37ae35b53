// The app's one record of the agent's open hook requests, and the only place that answers them.
//
// Owns the hook server and receives its callbacks (moved to the main thread), keeps the open
// requests in arrival order for every view that shows them, and answers each request exactly
// once: every answer takes the request's connection out of the server's tables, writes at most
// one reply line and closes it. Lives on the main thread; every property change is a signal,
// emitted only when the value really changed.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

#include "decisions/answer_source.h"
#include "decisions/decision.h"
#include "decisions/held_request_watch.h"
#include "decisions/hook_server.h"
#include "decisions/pending_decision.h"
#include "decisions/stop_info.h"

class AppState : public QObject {
  Q_OBJECT
 public:
  // Creates the server and starts it; serverStatus tells how that went. The server names each
  // request's session through `sessionTitle` (none given: requests carry no title).
  explicit AppState(QObject* parent = nullptr);
  explicit AppState(HookServer::TitleLookup sessionTitle, QObject* parent = nullptr);
  ~AppState() override;

  // The presented requests, oldest first; the decision prompt shows the first.
  const QList<PendingDecision>& pending() const { return pending_; }
  // Pending requests whose hook command closed its end; dropped from `pending` 3 s later.
  const QSet<QUuid>& hookDisconnectedIDs() const { return hookDisconnectedIDs_; }
  // The last answer, as the menu shows it.
  const QString& lastResolved() const { return lastResolved_; }
  // "iniciando...", "ouvindo em ~/.ambrel/hook.sock", or "erro: " and the reason.
  const QString& serverStatus() const { return serverStatus_; }
  HookServer& server() { return *server_; }

  // Set by the composition root; may be replaced at any time.
  std::function<void(const StopInfo&)> onStop;                         // after the session's requests were cleared
  std::function<bool()> shouldPresentPanel;                            // absent: present every request
  std::function<void(const PendingDecision&)> onReleasedToClaudeCode;  // a request answered unseen

  // The answering operations take the request by value: callers often pass an element of
  // `pending`, which the answer itself removes.
  // `by` tells the debug log who answered.
  // Answers one request. The standing rule goes along only with allowAlways; no denylist check.
  void resolve(PendingDecision request, Decision decision, AnswerSource by = AnswerSource::prompt);
  // Answers a question request with a map from each question's prompt to its answer text.
  void resolveQuestion(PendingDecision request, const QMap<QString, QString>& answers,
                       AnswerSource by = AnswerSource::prompt);
  // Denies with the user's own text (trimmed); a blank text does nothing at all.
  void denyWithMessage(PendingDecision request, const QString& message, AnswerSource by = AnswerSource::prompt);
  // Gives every open request back to the agent, which then asks in its own terminal.
  void releaseAllToClaudeCode();
  // Closes that session's open requests without an answer (the agent's Stop event).
  void clearPendingsResolvedNatively(const QString& sessionId);

  // Asks for the floating prompt with the front decision, also when it was dismissed (the tray's
  // pending row, a card's waiting mark, "Recenter Panel").
  void requestPrompt() { Q_EMIT promptRequested(); }

  // How long a request whose hook command went away stays visible.
  static constexpr int goneGraceMs = 3000;

 Q_SIGNALS:
  void pendingChanged();
  void hookDisconnectedIDsChanged();
  void lastResolvedChanged();
  void serverStatusChanged();
  void promptRequested();

 private:
  void requestArrived(const PendingDecision& request);
  void requestGone(const QUuid& id);
  void stopArrived(const StopInfo& info);
  void controlResolve(const QUuid& id, Decision decision);
  void listenerFailed(const HookServer::Error& error);
  // The agent's own dialog answered it: closed without a line, taken off the prompt.
  void answeredElsewhere(const QUuid& id);
  void logAnswer(const PendingDecision& request, const QString& decision, AnswerSource by) const;

  // The release reply: the connection is closed without a line, so the hook command prints
  // nothing and the agent asks in its own terminal.
  void release(const QUuid& id);
  void forget(const QUuid& id);
  void setPending(QList<PendingDecision> pending);
  void setDisconnected(QSet<QUuid> ids);
  void setLastResolved(const QString& text);
  void setServerStatus(const QString& text);

  QList<PendingDecision> pending_;
  QSet<QUuid> hookDisconnectedIDs_;
  QString lastResolved_;
  QString serverStatus_;
  std::unique_ptr<HookServer> server_;
  HeldRequestWatch heldWatch_;
};
