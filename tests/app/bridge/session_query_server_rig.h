// A real session-query server in the test process: the test host unset, the temporary HOME, no
// usage history, and preferences of its own.
#pragma once

#include <QProcess>
#include <QStringList>
#include <memory>

#include "bridge/session_query_server.h"
#include "catalog/session_prefs.h"
#include "groups/work_group_store.h"
#include "support/test_env.h"

namespace sq {

inline const QByteArray kMalformed = "{\"error\":\"malformed request: expected a JSON object with an `op` field\"}\n";

struct ServerRig {
  SessionPrefs prefs{testenv::home() + QStringLiteral("/server-prefs.json")};
  // Outside the state folder, which a server under the test host must leave empty.
  WorkGroupStore groups{testenv::home() + QStringLiteral("/rig-groups")};
  std::unique_ptr<SessionQueryServer> server =
      std::make_unique<SessionQueryServer>(nullptr, SessionRegistry(), prefs, groups, SessionQueryServer::Cockpit{});
  QString path = SessionQueryServer::socketPath();

  bool start() {
    server->start();
    return server->isListening() && testenv::waitUntil([this] { return server->passesEnded() >= 1; });
  }
  // One pass over what runs now, waited for.
  bool pass() {
    bool done = false;
    server->refresh(false, [&done] { done = true; });
    return testenv::waitUntil([&done] { return done; });
  }
};

// Runs `program` to its end while the event loop keeps serving; its standard output, or nothing.
inline std::optional<QByteArray> runToEnd(QProcess& process, const QString& program, const QStringList& args,
                                          const QByteArray& input = {}) {
  process.start(program, args);
  if (!process.waitForStarted(10000)) return std::nullopt;
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  if (!testenv::waitUntil([&] { return process.state() == QProcess::NotRunning; }, testenv::kSlowWait))
    return std::nullopt;
  return process.readAllStandardOutput();
}

}  // namespace sq
