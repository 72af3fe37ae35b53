// Feeds arbitrary bytes, as one connection's request, through the session-query handler over a
// fixed catalog of live sessions, summaries, preferences and conflicts. Every reply must be one
// UTF-8 JSON object followed by one line feed, whatever came in.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "bridge/session_query_handler.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_state.h"
#include "kit/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Fixture {
  QTemporaryDir home;
  std::unique_ptr<SessionPrefs> prefs;
  ConflictState conflicts;
  std::unique_ptr<SessionQueryHandler> handler;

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
  static int argc = 1;
  static char name[] = "fuzz_session_query";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static Fixture made;
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = fixture();
  const QByteArray request(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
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
