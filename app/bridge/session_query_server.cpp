// The socket's start. The pass is in session_query_pass.cpp.
#include "bridge/session_query_server.h"

#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "groups/group_announcer.h"
#include "groups/lease_store.h"
#include "groups/work_group_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/test_host.h"
#include "notes/scratchpad_store.h"
#include "usage/usage_history_store.h"

namespace {

QString failureName(SessionQueryListener::Failure failure) {
  switch (failure) {
    case SessionQueryListener::Failure::pathTooLong: return QStringLiteral("path too long");
    case SessionQueryListener::Failure::inUse: return QStringLiteral("in use");
    case SessionQueryListener::Failure::socket: return QStringLiteral("socket");
    case SessionQueryListener::Failure::bind: return QStringLiteral("bind");
    case SessionQueryListener::Failure::listen: return QStringLiteral("listen");
  }
  return {};
}

SessionQueryNeighbours neighboursFor(const SessionPrefs& prefs, WorkGroupStore& groups,
                                     const SessionQueryServer::Cockpit& cockpit) {
  SessionQueryNeighbours neighbours;
  neighbours.prefs = &prefs;
  neighbours.conflicts = &ConflictDetector::shared();
  neighbours.groupName = [&groups](const QString& sessionId) -> std::optional<QString> {
    if (const auto group = groups.group(sessionId)) return group->name;
    return std::nullopt;
  };
  neighbours.cockpitSessionIds = cockpit.sessionIds;
  neighbours.noteBindings = cockpit.noteBindings;
  neighbours.workGroups = [&groups] { return &groups; };
  neighbours.leases = [] { return &LeaseStore::shared(); };
  neighbours.notes = []() -> const ScratchpadStore* { return &ScratchpadStore::shared(); };
  neighbours.cockpitCards = cockpit.cards;
  neighbours.terminalCapture = cockpit.terminalCapture;
  neighbours.agentPaste = cockpit.agentPaste;
  return neighbours;
}

}  // namespace

SessionQueryServer::SessionQueryServer(UsageHistoryStore* history, SessionRegistry registry, SessionPrefs& prefs,
                                       WorkGroupStore& groups, Cockpit cockpit, QObject* parent)
    : QObject(parent),
      history_(history),
      groups_(groups),
      registry_(std::move(registry)),
      cockpit_(std::move(cockpit)),
      handler_(neighboursFor(prefs, groups, cockpit_)),
      listener_([this](const QByteArray& bytes, pid_t peer) { return handler_.handle(bytes, peer); },
                SessionQueryHandler::malformedReply()),
      snapshotWorker_(QStringLiteral("SessionQuerySnapshot")) {
  tickTimer_.setSingleShot(true);
  connect(&tickTimer_, &QTimer::timeout, this, [this] { tick(); });
}

SessionQueryServer::~SessionQueryServer() = default;

UsageHistoryStore* SessionQueryServer::history() const { return history_.data(); }

QString SessionQueryServer::socketPath() { return Paths::stateFile(QStringLiteral("sessions.sock")); }

void SessionQueryServer::start() {
  if (listener_.isListening()) return;
  if (TestHost::isRunning()) {
    DebugLog::event(QStringLiteral("session_query_test_host"));
    return;
  }
  Paths::ensureStateDirectory();
  const QString path = socketPath();
  if (const auto failure = listener_.listen(path)) {
    DebugLog::event(QStringLiteral("session_query_not_listening"),
                    {{QStringLiteral("sock"), path}, {QStringLiteral("reason"), failureName(*failure)}});
    return;
  }
  startTicker();
  DebugLog::event(QStringLiteral("session_query_listening"), {{QStringLiteral("sock"), path}});
}

GroupAnnouncer& SessionQueryServer::announcer() {
  if (!announcer_)
    announcer_ = std::make_unique<GroupAnnouncer>(groups_, GroupAnnouncer::defaultFile());
  return *announcer_;
}
