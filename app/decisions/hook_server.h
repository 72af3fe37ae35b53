// The app's end of the agent's hook: a Unix-domain stream socket at ~/.ambrel/hook.sock.
//
// Every connection carries one JSON line from the client and gets at most one JSON line back
// before it is closed; the connection is the request (there is no request id on the wire).
// Requests become PendingDecisions filed under a fresh id until the owner answers, abandons
// them, or the client goes away. Control lines ("status", "resolve") and the agent's Stop event
// are answered at once.
//
// Threads: one accept thread, and a thread of its own for each connection while it is served
// (a finished thread waits a while to serve the next one). At most maxConnections are open at
// once (a newer one is closed unanswered, and the hook command falls back to the agent's own
// prompt), and a connection must send its request line within requestLineDeadline; the callbacks run on those threads
// (never the main thread) and the owner moves their work to its own thread. The answering
// operations may be called from any thread. Set the callbacks and the title lookup before start().
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "decisions/decision.h"
#include "decisions/pending_decision.h"
#include "decisions/stop_info.h"

class HookServer {
 public:
  struct Error {
    int code = 0;         // errno
    QString description;  // the system's text for it
  };

  // The name of the session a request came from, given the transcript path its hook reported:
  // called on the connection's thread before the request is filed. Absent: requests carry no title.
  using TitleLookup =
      std::function<std::optional<QString>(const QString& sessionId, const std::optional<QString>& transcriptPath)>;

  HookServer();
  // Stops listening, closes every open connection without an answer (the hook command then
  // prints nothing), and waits for the server's threads to finish.
  ~HookServer();
  HookServer(const HookServer&) = delete;
  HookServer& operator=(const HookServer&) = delete;

  // A request was filed; its connection stays open until answered.
  std::function<void(const PendingDecision&)> onRequest;
  // The client of an open request closed its connection before an answer.
  std::function<void(const QUuid&)> onRequestGone;
  // The agent reported the end of a turn.
  std::function<void(const StopInfo&)> onStop;
  // A control line asked to resolve the oldest open request; the owner answers it.
  std::function<void(const QUuid&, Decision)> onControlResolve;
  // The accept loop hit an unrecoverable error: the listener is closed and the socket file
  // removed, so nothing listens any more.
  std::function<void(const Error&)> onListenerFailed;
  TitleLookup sessionTitle;

  // Prepares ~/.ambrel (0700) and the socket (0600) and starts the accept thread. Under the
  // test host it does nothing and succeeds. A path that does not fit a socket address fails
  // with ENAMETOOLONG.
  std::optional<Error> start();
  bool isListening() const;

  // Each takes the request's connection out of the tables (at most one party ever does), writes
  // the reply line when there is one and closes the connection. An unknown id does nothing.
  // True when this call took the connection (it was still open and unanswered).
  bool resolve(const QUuid& id, Decision decision,
               const std::optional<QString>& permissionRule = std::nullopt,
               const std::optional<QString>& message = std::nullopt, const QStringList& allRules = {});
  bool resolveQuestion(const QUuid& id, const QMap<QString, QString>& answers);
  bool abandon(const QUuid& id);

  // The open requests' ids, oldest first.
  QList<QUuid> pendingOrder() const;

  // The answer line without its line feed: "decision", plus "permission_rule" for
  // allow_always with a non-empty rule (and "permission_rules" with `allRules` when it holds more
  // than one, for a compound command), plus "message" when non-empty. Nothing when the texts
  // cannot be encoded (invalid UTF-16); the connection is then closed without a line.
  static std::optional<QByteArray> hookResponseJSON(Decision decision,
                                                    const std::optional<QString>& permissionRule,
                                                    const std::optional<QString>& message,
                                                    const QStringList& allRules = {});
  // {"decision":"answer","answers":{prompt: answer...}}, or nothing as above.
  static std::optional<QByteArray> questionResponseJSON(const QMap<QString, QString>& answers);

  static QString socketDir();   // ~/.ambrel
  static QString socketPath();  // ~/.ambrel/hook.sock

  // The longest line a client may send, in bytes, without its line feed.
  static constexpr qsizetype maxLineBytes = 1000000;
  // Connections open at once (being read, queued or held), each with a thread while it is read.
  static constexpr int maxConnections = 256;
  // A connection that has not sent its whole request line in this time is closed unanswered.
  static constexpr std::chrono::seconds requestLineDeadline{10};

  struct Core;

 private:
  bool finish(const QUuid& id, const std::optional<QByteArray>& line);

  std::shared_ptr<Core> core_;
};
