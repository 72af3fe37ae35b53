// Shared pieces of the work-group tests: a clock the test moves, live sessions, and a fresh
// groups root under the temporary HOME.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QTimeZone>
#include <memory>

#include "live/live_session.h"
#include "support/test_env.h"

namespace grouptest {

struct TestClock {
  std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
  std::function<QDateTime()> function() const {
    auto held = now;
    return [held] { return *held; };
  }
  void advance(qint64 seconds) { *now = now->addSecs(seconds); }
  void advanceMs(qint64 ms) { *now = now->addMSecs(ms); }
};

inline LiveSession live(const QString& id, const QString& cwd, std::optional<QString> name = std::nullopt) {
  LiveSession s;
  s.sessionId = id;
  s.cwd = cwd;
  s.name = std::move(name);
  s.startedAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
  return s;
}

inline QString freshRoot(const QString& name) {
  const QString root = testenv::home() + QStringLiteral("/roots/") + name;
  QDir(root).removeRecursively();
  return root;
}

// An agent's messaging socket: every line written to it, as JSON.
class AgentSocket {
 public:
  explicit AgentSocket(const QString& path) {
    server_.listen(path);
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* c = server_.nextPendingConnection())
        QObject::connect(c, &QLocalSocket::readyRead, [this, c] {
          buffer_ += c->readAll();
          while (buffer_.contains('\n')) {
            const qsizetype end = buffer_.indexOf('\n');
            lines_.append(QJsonDocument::fromJson(buffer_.left(end)).object());
            buffer_.remove(0, end + 1);
          }
        });
    });
  }
  bool listening() const { return server_.isListening(); }
  QList<QJsonObject>& lines() { return lines_; }

 private:
  QLocalServer server_;
  QByteArray buffer_;
  QList<QJsonObject> lines_;
};
inline QDateTime modified(
const QString& path) { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); }

}  // namespace grouptest
