// A fake agent process in a folder, listening on its messaging socket (FAKE_CLAUDE_SOCKET=1), and
// what the registry and its socket log say of it; and what every fake agent of a HOME recorded.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "live/live_session.h"
#include "live/session_registry.h"
#include "support/test_env.h"

namespace testagent {

// A fake agent in `folder` that listens on its messaging socket.
struct FakeAgent {
  QProcess process;
  explicit FakeAgent(const QString& folder, const QString& name = QStringLiteral("agent")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_CLAUDE_SOCKET"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(testenv::binary(QStringLiteral("fake_claude")), {QStringLiteral("--name"), name});
  }
  ~FakeAgent() {
    process.kill();
    process.waitForFinished();
  }
  qint32 pid() const { return qint32(process.processId()); }
  std::optional<LiveSession> live() const {
    for (const LiveSession& s : SessionRegistry().snapshot())
      if (s.pid == pid()) return s;
    return std::nullopt;
  }
  QByteArray received() const {
    return testenv::readFile(testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(pid()));
  }
};

// What every fake agent of this HOME wrote to its records ending in `suffix` (".input" for the
// bytes typed into its terminal, ".socket" for those sent to its messaging socket), together.
inline QByteArray recordedByAll(const QString& suffix) {
  QByteArray all;
  const QDir records(testenv::home() + QStringLiteral("/.fake-claude"));
  for (const QString& name : records.entryList({QStringLiteral("*") + suffix}, QDir::Files)) {
    QFile file(records.filePath(name));
    if (file.open(QIODevice::ReadOnly)) all += file.readAll();
  }
  return all;
}

// The working folders every fake agent of this HOME recorded, one per start.
inline QStringList recordedFolders() {
  QStringList folders;
  const QDir records(testenv::home() + QStringLiteral("/.fake-claude"));
  const QRegularExpression cwd(QStringLiteral("\"cwd\"\\s*:\\s*\"([^\"]*)\""));
  for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(records.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString found = cwd.match(QString::fromUtf8(file.readAll())).captured(1);
    if (!found.isEmpty()) folders.append(found);
  }
  return folders;
}

}  // namespace testagent
