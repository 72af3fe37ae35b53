#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "catalog/cc_transcript.h"
#include "live/session_pipeline.h"
#include "support/test_env.h"
#include "support/transcript_files.h"
#include "unix_listener.h"

namespace {

// Five linked cards A -> B -> C -> D -> E, each running an agent with a real messaging socket
// and its own transcript.
class Chain {
 public:
  explicit Chain(const QStringList& names) {
    QDir().mkpath(testenv::home() + QStringLiteral("/socks"));
    for (const QString& name : names) {
      SessionPipeline::Card card{QUuid::createUuid(), QStringLiteral("card ") + name,
                                 QStringLiteral("/src/") + name.toLower()};
      cards.append(card);
      LiveSession live;
      live.pid = 5000 + static_cast<qint32>(cards.size());
      live.sessionId = QStringLiteral("sess-") + name;
      const QString socket = testenv::home() + QStringLiteral("/socks/") + name + QStringLiteral(".sock");
      listeners[name] = std::make_unique<UnixListener>(socket);
      live.messagingSocketPath = socket;
      sessions[card.id] = live;
      transcripts[name] = transcripts::freshPath(name + QStringLiteral(".jsonl"));
    }
    pipeline.cards = [this] { return cards; };
    pipeline.resolved = [this](const QUuid& id) -> std::optional<LiveSession> {
      const auto it = sessions.find(id);
      if (it == sessions.end()) return std::nullopt;
      return it->second;
    };
    pipeline.downstream = [this](const QUuid& id) {
      QList<SessionPipeline::Card> below;
      for (qsizetype i = 0; i + 1 < cards.size(); ++i)
        if (cards[i].id == id) below.append(cards[i + 1]);
      for (const auto& [from, to] : extraLinks)
        if (cards[from].id == id) below.append(cards[to]);
      return below;
    };
    // The catalog's readers, as the cockpit store hands them to its pipeline.
    pipeline.resolveTranscript = &CCTranscript::resolvePath;
    pipeline.latestAnswer = [](const QString& path) {
      return CCTranscript::latestAssistantText(path, std::nullopt, SessionPipeline::kAnswerTailBytes);
    };
  }

  void answer(const QString& name, const QString& text) {
    transcripts::append(transcripts[name], transcripts::assistant(QStringLiteral("2026-01-01T10:00:00Z"), text));
  }
  void stop(const QString& name) {
    pipeline.handleStop(QStringLiteral("sess-") + name, transcripts[name]);
  }
  QList<QByteArray> received(const QString& name) const { return listeners.at(name)->received(); }
  QString content(const QString& name, int index = 0) const {
    return QJsonDocument::fromJson(received(name).value(index))
        .object()
        .value(QStringLiteral("message"))
        .toObject()
        .value(QStringLiteral("content"))
        .toString();
  }

  SessionPipeline pipeline;
  QList<SessionPipeline::Card> cards;
  std::map<QUuid, LiveSession> sessions;
  std::map<QString, std::unique_ptr<UnixListener>> listeners;
  std::map<QString, QString> transcripts;
  QList<std::pair<int, int>> extraLinks;
};

QString expectedHeader(const QString& name) {
  return QStringLiteral("[Context: relayed automatically from the Claude Code session \"card %1\" (/src/%2) because "
                        "you are linked as its downstream. This is its latest answer, not a request written by your "
                        "user. Decide whether it changes anything for your own task; if it does not, say so briefly "
                        "and do nothing.]")
      .arg(name, name.toLower());
}

}  // namespace

TEST(SessionPipeline, ChainRelaysThreeHopsAndStops) {
  Chain chain({"A", "B", "C", "D", "E"});
  chain.answer("A", QStringLiteral("alpha done"));
  chain.stop("A");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("B").size() == 1; }));
  EXPECT_EQ(chain.content("B"), expectedHeader("A") + QStringLiteral("\n\nalpha done"));
  const QJsonObject line = QJsonDocument::fromJson(chain.received("B").first()).object();
  EXPECT_EQ(line.value(QStringLiteral("priority")).toString(), QStringLiteral("next"));
  EXPECT_EQ(line.value(QStringLiteral("session_id")).toString(), QStringLiteral("sess-B"));
  EXPECT_EQ(chain.pipeline.depthOf(QStringLiteral("sess-B")), 1);

  chain.answer("B", QStringLiteral("beta done"));
  chain.stop("B");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("C").size() == 1; }));
  EXPECT_EQ(chain.content("C"), expectedHeader("B") + QStringLiteral("\n\nbeta done"));

  chain.answer("C", QStringLiteral("gamma done"));
  chain.stop("C");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("D").size() == 1; }));
  EXPECT_EQ(chain.pipeline.depthOf(QStringLiteral("sess-D")), 3);

  chain.answer("D", QStringLiteral("delta done"));
  chain.stop("D");
  QTest::qWait(300);
  EXPECT_TRUE(chain.received("E").isEmpty());
  EXPECT_EQ(chain.pipeline.lastForwarded(QStringLiteral("sess-D")), std::nullopt);
  EXPECT_EQ(chain.received("A").size(), 0);
}

TEST(SessionPipeline, SameAnswerIsRelayedOnce) {
  Chain chain({"A", "B"});
  chain.answer("A", QStringLiteral("first"));
  chain.stop("A");
  chain.stop("A");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("B").size() == 1; }));
  chain.answer("A", QStringLiteral("second"));
  chain.stop("A");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("B").size() == 2; }));
  EXPECT_TRUE(chain.content("B", 1).endsWith(QStringLiteral("\n\nsecond")));
  QTest::qWait(200);
  EXPECT_EQ(chain.received("B").size(), 2);
}

TEST(SessionPipeline, UnreachableDownstreamIsSkippedOthersStillReceive) {
  Chain chain({"A", "B", "C", "D"});
  chain.extraLinks = {{0, 2}, {0, 3}};  // A -> B, C, D
  chain.sessions[chain.cards[1].id].messagingSocketPath.reset();       // B has no socket
  chain.sessions.erase(chain.cards[2].id);                            // C's agent is not running
  chain.answer("A", QStringLiteral("news"));
  chain.stop("A");
  ASSERT_TRUE(testenv::waitUntil([&] { return chain.received("D").size() == 1; }));
  EXPECT_EQ(chain.pipeline.depthOf(QStringLiteral("sess-D")), 1);
  EXPECT_EQ(chain.pipeline.depthOf(QStringLiteral("sess-B")), 0);
}

TEST(SessionPipeline, StopsThatRelayNothingChangeNothing) {
  Chain chain({"A", "B"});
  chain.answer("B", QStringLiteral("leaf answer"));
  chain.stop("B");  // B has no downstream card
  EXPECT_EQ(chain.pipeline.lastForwarded(QStringLiteral("sess-B")), std::nullopt);
  chain.pipeline.handleStop(QStringLiteral("sess-elsewhere"), chain.transcripts["A"]);  // in no card
  EXPECT_EQ(chain.pipeline.lastForwarded(QStringLiteral("sess-elsewhere")), std::nullopt);
  chain.stop("A");  // A's transcript has no answer yet
  EXPECT_EQ(chain.pipeline.lastForwarded(QStringLiteral("sess-A")), std::nullopt);
  // A pipeline without transcript readers reads nothing, so it relays nothing.
  Chain unread({"C", "D"});
  unread.pipeline.resolveTranscript = nullptr;
  unread.pipeline.latestAnswer = nullptr;
  unread.answer("C", QStringLiteral("unread answer"));
  unread.stop("C");
  EXPECT_EQ(unread.pipeline.lastForwarded(QStringLiteral("sess-C")), std::nullopt);
  QTest::qWait(100);
  EXPECT_TRUE(chain.received("B").isEmpty());
  EXPECT_TRUE(unread.received("D").isEmpty());
}

TEST(SessionPipeline, FailedSendStillRecordsTheRelay) {
  Chain chain({"A", "B"});
  int sends = 0;
  chain.pipeline.send = [&](const QString&, const LiveSession&) -> SessionMessenger::Result {
    ++sends;
    return SessionMessenger::Failure{SessionMessenger::Failure::Case::writeFailed, {}, 0};
  };
  chain.answer("A", QStringLiteral("x"));
  chain.stop("A");
  chain.stop("A");
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(chain.pipeline.lastForwarded(QStringLiteral("sess-A")), QStringLiteral("x"));
  EXPECT_EQ(chain.pipeline.depthOf(QStringLiteral("sess-B")), 1);
}
