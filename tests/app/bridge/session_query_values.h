// Values for the session-query tests: live sessions, summaries, a handler over given caches, and
// the reply of one request parsed back.
#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

#include "bridge/session_query_handler.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "support/test_env.h"

namespace sq {

inline QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(60 * minute); }

inline LiveSession live(const QString& id, qint32 pid, std::optional<QString> name = std::nullopt) {
  LiveSession s;
  s.pid = pid;
  s.sessionId = id;
  s.cwd = QStringLiteral("/src/") + id;
  s.startedAt = at(0);
  s.name = std::move(name);
  return s;
}

inline SessionSummary summary(const QString& id, int lastMinute, std::optional<QString> title = std::nullopt) {
  SessionSummary s;
  s.sessionId = id;
  s.cwd = QStringLiteral("/src/proj");
  s.projectLabel = QStringLiteral("proj");
  s.firstAt = at(0);
  s.lastAt = at(lastMinute);
  s.turns = 3;
  s.tokens = 1100;
  s.output = 100;
  s.cacheRead = 873;
  s.cost = 0.25;
  s.title = std::move(title);
  return s;
}

// A handler over caches the test sets, with its own preferences and conflict detector.
struct Rig {
  SessionPrefs prefs{testenv::home() + QStringLiteral("/session-prefs-test.json")};
  ConflictDetector conflicts;
  QHash<QString, QString> groups;  // session id -> group name
  std::optional<QSet<QString>> cockpitIds = QSet<QString>{};
  std::unique_ptr<SessionQueryHandler> handler;

  Rig() {
    SessionQueryNeighbours n;
    n.prefs = &prefs;
    n.conflicts = &conflicts;
    n.groupName = [this](const QString& id) -> std::optional<QString> {
      if (groups.contains(id)) return groups.value(id);
      return std::nullopt;
    };
    n.cockpitSessionIds = [this] { return cockpitIds; };
    handler = std::make_unique<SessionQueryHandler>(n);
  }

  QByteArray raw(const QByteArray& request, pid_t peer = 0) const { return handler->handle(request, peer); }
  QJsonObject ask(const QJsonObject& request, pid_t peer = 0) const {
    const QByteArray line = raw(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n', peer);
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    return QJsonDocument::fromJson(line).object();
  }
};

}  // namespace sq
