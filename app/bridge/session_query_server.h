// The app's end of the session-query socket ~/.ambrel/sessions.sock, through which ferrule's tools
// ask about the sessions the app knows, and the 3 s pass that keeps its caches of live sessions
// and usage summaries and drives conflict detection, group adoption, group announcements and the
// groups' notes indexes. Made once by the composition root; `start` once at launch (nothing under
// a test host). Main thread only; the registry snapshot runs on a worker thread of its own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/session_query_handler.h"
#include "bridge/session_query_listener.h"
#include "live/session_registry.h"
#include "usage/serial_worker.h"

class GroupAnnouncer;
class WorkGroupStore;
class SessionPrefs;
class UsageHistoryStore;

class SessionQueryServer : public QObject {
  Q_OBJECT
 public:
  // What the server reads of the cockpit; each answers nothing once the cockpit is gone.
  struct Cockpit {
    std::function<std::optional<QSet<QString>>()> sessionIds;
    std::function<std::optional<QList<ScratchpadIndexer::Binding>>()> noteBindings;
    // Every card, a card's last lines, and typing at a card's prompt (SessionQueryNeighbours).
    std::function<std::optional<QList<CockpitCardFacts>>()> cards;
    std::function<std::optional<QString>(const QUuid& card, int maxLines, int maxChars)> terminalCapture;
    std::function<bool(const QUuid& card, const QString& text)> agentPaste;
  };
  // The steps of one pass after the snapshot, in their order.
  enum class Step { conflicts, adopt, announce, notesIndex };

  static constexpr int kIntervalMs = 3000;
  static constexpr int kHistoryEvery = 3;  // passes

  // `groups` (the user's work groups, which each pass adopts live sessions into and announces)
  // outlives the server.
  SessionQueryServer(UsageHistoryStore* history, SessionRegistry registry, SessionPrefs& prefs, WorkGroupStore& groups,
                     Cockpit cockpit, QObject* parent = nullptr);
  ~SessionQueryServer() override;

  // ~/.ambrel/sessions.sock
  static QString socketPath();

  // Listens and starts the ticker, once; under a test host it does nothing. A path that does not
  // fit a socket address, or a socket another copy listens on, leaves the server silent (with a
  // diagnostic event naming the path).
  void start();
  bool isListening() const { return listener_.isListening(); }
  // The usage history the passes refresh (the usage store's own).
  UsageHistoryStore* history() const;

  // One request's bytes to its reply line (the listener's handler; the fuzzer and tools call it).
  QByteArray handle(const QByteArray& bytes, pid_t peerPid) const { return handler_.handle(bytes, peerPid); }
  SessionQueryHandler& handler() { return handler_; }
  SessionQueryListener& listener() { return listener_; }

  // The ticker alone: the first pass at once (with the history), each next one `intervalMs` after
  // the last one ended, the history again on every kHistoryEvery-th pass.
  void startTicker();
  void setIntervalMs(int ms) { intervalMs_ = ms; }
  // One pass: the live snapshot, the history when asked, then the steps; `done` after the last.
  void refresh(bool includeHistory, std::function<void()> done = {});
  int passesEnded() const { return passesEnded_; }

  // Each step as it runs (tests follow the order).
  std::function<void(Step)> onStep;

 Q_SIGNALS:
  void passEnded(int passesEnded);

 private:
  void tick();
  void afterSnapshot(QList<LiveSession> live, bool includeHistory, std::function<void()> done);
  void runSteps(std::function<void()> done);
  void reconcileNotesIndex();
  GroupAnnouncer& announcer();

  QPointer<UsageHistoryStore> history_;
  WorkGroupStore& groups_;
  SessionRegistry registry_;
  Cockpit cockpit_;
  SessionQueryHandler handler_;
  SessionQueryListener listener_;
  std::unique_ptr<GroupAnnouncer> announcer_;
  QTimer tickTimer_;
  int intervalMs_ = kIntervalMs;
  int tickCount_ = 0;
  int passesEnded_ = 0;
  bool tickerStarted_ = false;
  // Last, so that it stops before what its results reach.
  SerialWorker snapshotWorker_;
};
