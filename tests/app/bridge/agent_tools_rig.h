// A session-query handler over real group, lease and note stores in a folder of their own, with
// cockpit cards the test sets and a clock that stands at `now` until the test moves it. Session
// "alpha" runs as this process and "beta" as its parent, so both are proved callers of requests
// this process sends.
#pragma once

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>
#include <memory>
#include <unistd.h>

#include "bridge/session_query_handler.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "groups/lease_store.h"
#include "groups/work_group_store.h"
#include "notes/scratchpad_store.h"
#include "support/test_env.h"

namespace tools {

inline LiveSession session(const QString& id, pid_t pid, const QString& name) {
  LiveSession s;
  s.pid = pid;
  s.sessionId = id;
  s.cwd = QStringLiteral("/src/") + name;
  s.startedAt = QDateTime::currentDateTimeUtc();
  s.name = name;
  return s;
}

struct Rig {
  QString base = testenv::home() + QStringLiteral("/tools-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  SessionPrefs prefs{base + QStringLiteral("/prefs.json")};
  ConflictDetector conflicts;
  WorkGroupStore groups{base + QStringLiteral("/groups")};
  LeaseStore leases{base + QStringLiteral("/leases.json")};
  ScratchpadStore notes{base + QStringLiteral("/notes")};
  QList<CockpitCardFacts> cards;
  bool cockpitGone = false;
  QHash<QUuid, QString> screens;        // what each card's terminal shows
  QList<int> capturedLines;             // the line counts asked of the captures, in order
  QList<QPair<QUuid, QString>> pasted;  // what was typed where
  std::unique_ptr<SessionQueryHandler> handler;
  QDateTime now{QDate(2026, 3, 14), QTime(12, 0, 0, 600), QTimeZone::utc()};  // 600 ms past a whole second

  LiveSession alpha = session(QStringLiteral("sess-alpha"), ::getpid(), QStringLiteral("alpha"));
  LiveSession beta = session(QStringLiteral("sess-beta"), ::getppid(), QStringLiteral("beta"));

  Rig() {
    QDir().mkpath(base);
    SessionQueryNeighbours n;
    n.prefs = &prefs;
    n.conflicts = &conflicts;
    n.workGroups = [this] { return &groups; };
    n.leases = [this] { return &leases; };
    n.notes = [this]() -> const ScratchpadStore* { return &notes; };
    n.cockpitCards = [this]() -> std::optional<QList<CockpitCardFacts>> {
      if (cockpitGone) return std::nullopt;
      return cards;
    };
    n.terminalCapture = [this](const QUuid& id, int lines, int) -> std::optional<QString> {
      capturedLines << lines;
      if (!screens.contains(id)) return std::nullopt;
      QStringList rows = screens.value(id).split(u'\n', Qt::SkipEmptyParts);
      return rows.mid(std::max<qsizetype>(0, rows.size() - lines)).join(u'\n');
    };
    n.agentPaste = [this](const QUuid& id, const QString& text) {
      for (const CockpitCardFacts& c : cards)
        if (c.id == id && c.running) {
          pasted.append({id, text});
          return true;
        }
      return false;
    };
    n.now = [this] { return now; };
    handler = std::make_unique<SessionQueryHandler>(n);
    handler->setCachedLive({alpha, beta});
  }

  // A group of the given members with its folder on disk.
  WorkGroup makeGroup(const QString& id, const QString& name, const QStringList& members) {
    WorkGroup g;
    g.id = id;
    g.name = name;
    g.sessionIds = members;
    g.workspaces = {QStringLiteral("/nowhere/") + id};
    g.createdAt = QDateTime::currentDateTimeUtc();
    QList<WorkGroup> all = groups.groups();
    all.append(g);
    groups.setGroups(all);
    QDir().mkpath(groups.root() + u'/' + id);
    return g;
  }

  // An agent card resolved to `live` (or to nothing), and a shell under a card.
  CockpitCardFacts& addAgent(const QString& name, const std::optional<QString>& resolvedSessionId) {
    CockpitCardFacts c;
    c.id = QUuid::createUuid();
    c.requestedName = name;
    c.running = true;
    c.resolvedSessionId = resolvedSessionId;
    cards.append(c);
    return cards.last();
  }
  CockpitCardFacts& addShell(const QString& name, const QUuid& parent, bool running = true) {
    CockpitCardFacts c;
    c.id = QUuid::createUuid();
    c.requestedName = name;
    c.cwd = QStringLiteral("/src/shell");
    c.isShell = true;
    c.running = running;
    c.parentSessionId = parent;
    cards.append(c);
    return cards.last();
  }

  // One request on behalf of `caller` (its pid as caller_pid), or of no proved caller.
  QJsonObject ask(QJsonObject request, const LiveSession* caller) const {
    if (caller) request.insert(QStringLiteral("caller_pid"), caller->pid);
    const QByteArray line = handler->handle(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n', ::getpid());
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    return QJsonDocument::fromJson(line).object();
  }
};

inline QJsonObject request(const char* op, std::initializer_list<QPair<QString, QJsonValue>> keys = {}) {
  QJsonObject o{{QStringLiteral("op"), QLatin1String(op)}};
  for (const auto& [key, value] : keys) o.insert(key, value);
  return o;
}

}  // namespace tools
