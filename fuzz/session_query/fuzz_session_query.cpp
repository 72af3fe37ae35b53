// Feeds arbitrary bytes, as one connection's request, through the session-query handler over a
// fixed catalog of live sessions, summaries, preferences and conflicts, a work group with its
// documents and notes index, a notebook, leases, and cockpit cards with drawer shells. Every reply
// must be one UTF-8 JSON object followed by one line feed, whatever came in.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "../fuzz_qt_app.h"
#include "bridge/session_query_handler.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_state.h"
#include "groups/lease_store.h"
#include "groups/work_group_store.h"
#include "notes/scratchpad_store.h"
#include "kit/text/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Fixture {
  QTemporaryDir home;
  std::unique_ptr<SessionPrefs> prefs;
  ConflictState conflicts;
  std::unique_ptr<SessionQueryHandler> handler;
  std::unique_ptr<WorkGroupStore> groups;
  std::unique_ptr<LeaseStore> leases;
  std::unique_ptr<ScratchpadStore> notes;
  QList<CockpitCardFacts> cards;

  // The group "team" of live-0 (this process) and s1, with documents and a notes index; live-0's
  // card with its notebook and two drawer shells; another card's shell.
  void agentTools() {
    groups = std::make_unique<WorkGroupStore>(home.path() + QStringLiteral("/groups"));
    leases = std::make_unique<LeaseStore>(home.path() + QStringLiteral("/leases.json"));
    notes = std::make_unique<ScratchpadStore>(home.path() + QStringLiteral("/notes"));
    WorkGroup team;
    team.id = QStringLiteral("team");
    team.name = QStringLiteral("Team");
    team.sessionIds = {QStringLiteral("live-0"), QStringLiteral("s1")};
    team.workspaces = {QStringLiteral("/nowhere")};
    team.createdAt = QDateTime::fromSecsSinceEpoch(1767225000, Qt::UTC);
    groups->setGroups({team});
    QDir().mkpath(groups->root() + QStringLiteral("/team"));
    QString decisions;
    for (int i = 0; i < 1200; ++i) decisions += QStringLiteral("decision %1 é👍🏽\n").arg(i);
    groups->write(GroupDoc::decisions, team, decisions, QStringLiteral("agent 0"));
    groups->write(GroupDoc::board, team, QStringLiteral("# Board\n\n- item"), QStringLiteral("agent 0"));
    const QString note = notes->mint(QStringLiteral("Plan"), QStringLiteral("/src/p0"));
    notes->write(note, QStringLiteral("# Plan\n\n## Step\n\nneedle é\n\n# Other\n\ntext\n"), QStringLiteral("Plan"));
    ScratchpadIndex index;
    index.updatedAt = team.createdAt;
    index.notes.push_back({note, QStringLiteral("s1"), QStringLiteral("Alias"), QStringLiteral("/src/p1"), 12,
                           team.createdAt, {QStringLiteral("Plan")}, true});
    groups->writeNotesIndex(index, QStringLiteral("team"));
    CockpitCardFacts own;
    own.id = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    own.requestedName = QStringLiteral("agent card");
    own.running = true;
    own.noteId = note;
    own.resolvedSessionId = QStringLiteral("live-0");
    cards.append(own);
    for (int i = 0; i < 3; ++i) {
      CockpitCardFacts shell;
      shell.id = QUuid::createUuidV5(QUuid(), QStringLiteral("shell %1").arg(i));
      shell.requestedName = QStringLiteral("shell-%1").arg(i);
      shell.isShell = true;
      shell.running = i != 1;
      shell.parentSessionId = i < 2 ? own.id : QUuid::createUuidV5(QUuid(), QStringLiteral("other"));
      cards.append(shell);
    }
  }

  Fixture() {
    // Nothing of the real home is read: the activity op looks for transcripts under HOME.
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    prefs = std::make_unique<SessionPrefs>(home.path() + QStringLiteral("/prefs.json"));
    prefs->setAliases({{QStringLiteral("s1"), QStringLiteral("Alias \u00e9\U0001F600")}});
    SessionQueryNeighbours n;
    n.prefs = prefs.get();
    n.conflicts = &conflicts;
    n.groupName = [](const QString& id) -> std::optional<QString> {
      if (id.startsWith(u's')) return QStringLiteral("Team");
      return std::nullopt;
    };
    n.cockpitSessionIds = [] { return std::optional<QSet<QString>>(QSet<QString>{QStringLiteral("live-1")}); };
    agentTools();
    n.workGroups = [this] { return groups.get(); };
    n.leases = [this] { return leases.get(); };
    n.notes = [this]() -> const ScratchpadStore* { return notes.get(); };
    n.cockpitCards = [this] { return std::optional<QList<CockpitCardFacts>>(cards); };
    n.terminalCapture = [](const QUuid&, int lines, int) -> std::optional<QString> {
      QStringList rows;
      for (int i = 0; i < std::min(lines, 40); ++i) rows << QStringLiteral("line %1 \u00e9").arg(i);
      return rows.join(u'\n');
    };
    n.agentPaste = [this](const QUuid& id, const QString&) {
      for (const CockpitCardFacts& c : cards)
        if (c.id == id) return c.running;
      return false;
    };
    handler = std::make_unique<SessionQueryHandler>(n);
    QList<LiveSession> live;
    for (int i = 0; i < 6; ++i) {
      LiveSession s;
      s.pid = i == 0 ? ::getpid() : 400000 + i;  // the first is this very process
      s.sessionId = QStringLiteral("live-%1").arg(i);
      s.cwd = QStringLiteral("/src/p%1").arg(i);
      s.name = QStringLiteral("agent %1").arg(i);
      s.startedAt = QDateTime::fromSecsSinceEpoch(1767225600 + i, Qt::UTC);
      s.status = LiveSession::Status::busy;
      s.needs = QStringLiteral("input");
      live.append(s);
    }
    QList<SessionSummary> summaries;
    for (int i = 0; i < 12; ++i) {
      SessionSummary s;
      s.sessionId = QStringLiteral("s%1").arg(i);
      s.cwd = QStringLiteral("/src/p%1").arg(i % 3);
      s.projectLabel = QStringLiteral("p%1").arg(i % 3);
      s.title = QStringLiteral("Title %1").arg(i);
      s.firstAt = QDateTime::fromSecsSinceEpoch(1767225000, Qt::UTC);
      s.lastAt = QDateTime::fromSecsSinceEpoch(1767225600 + 60 * i, Qt::UTC);
      s.turns = i;
      s.tokens = 100 * i;
      s.output = 10 * i;
      s.cacheRead = 50 * i;
      if (i % 2) s.cost = 0.1 * i;
      s.byModel = {{QStringLiteral("m"), i, 100 * i, s.cost}};
      s.filesTouched = {{QStringLiteral("a.cpp"), 2}, {QStringLiteral("b.cpp"), 2}};
      s.mcpCalls = {{QStringLiteral("mcp__x__y"), 1}};
      summaries.append(s);
    }
    handler->setCachedLive(live);
    handler->setCachedSummaries(summaries);
    using E = FileConflict::Evidence;
    conflicts.setState({FileConflict{QStringLiteral("/src/a.cpp"), {{"s1", E::transcript}, {"ghost", E::soleOwner}},
                                     QDateTime::fromSecsSinceEpoch(1767225700, Qt::UTC)}},
                       3, 1, 0, {ContractBreak{QStringLiteral("s1"), QStringLiteral("a.h"), QStringLiteral("f"), {"b.cpp"}}});
  }
};

Fixture& fixture() {
  fuzzing::ensureQtApp();
  static Fixture made;
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = fixture();
  QByteArray request(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // "@pid" stands for this process, the one live session a request can be proved to come from.
  request.replace("@pid", QByteArray::number(::getpid()));
  const QByteArray reply = f.handler->handle(request, ::getpid());
  check(reply.endsWith('\n'));
  check(reply.indexOf('\n') == reply.size() - 1);
  const QByteArray body = reply.left(reply.size() - 1);
  check(Utf8::isValid(body));
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  check(error.error == QJsonParseError::NoError && document.isObject());
  return 0;
}
