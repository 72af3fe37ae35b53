// Renaming through the sessions store: a live fake agent takes the name over its socket and shows
// it after the next live reload; a past session, a refusing socket and a socket that never takes
// the line keep the name as a local alias; a blank name clears the alias and sends nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "browser/sessions_store.h"
#include "catalog/session_prefs.h"
#include "kit/debug_log.h"
#include "support/fake_agent.h"
#include "support/test_env.h"

namespace {

// A listening socket whose one-place backlog is already taken: a further connect waits forever.
struct StuckSocket {
  int listener = -1;
  int filler = -1;
  QString path;

  explicit StuckSocket(const QString& where) : path(where) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 0);
    filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~StuckSocket() {
    ::close(filler);
    ::close(listener);
  }
};

SessionCard liveCard(const QString& id, const QString& socketPath) {
  LiveSession live;
  live.pid = 4242;
  live.sessionId = id;
  live.cwd = "/src/api";
  live.name = QStringLiteral("agent");
  live.messagingSocketPath = socketPath;
  return SessionCard{id, live};
}

class SessionsRenameTest : public ::testing::Test {
 protected:
  SessionsRenameTest() {
    sources.prefs = &prefs;
    sources.tick = std::chrono::hours(1);
  }
  SessionPrefs prefs{testenv::home() + QStringLiteral("/prefs.json")};
  SessionsStore::Sources sources;
};

}  // namespace

TEST_F(SessionsRenameTest, ALiveAgentTakesTheNameAndShowsItAfterTheReload) {
  const QString folder = testenv::home() + "/proj";
  QDir().mkpath(folder);
  testagent::FakeAgent agent(folder);
  SessionsStore store(sources);
  store.start();
  const auto card = [&]() -> std::optional<SessionCard> {
    for (const SessionCard& c : store.cards())
      if (c.live && c.live->pid == agent.pid() && c.isAddressable()) return c;
    return std::nullopt;
  };
  ASSERT_TRUE(testenv::waitUntil([&] {
    store.tickNow();
    return card().has_value();
  }, testenv::kSlowWait));
  prefs.setAlias(QStringLiteral("old alias"), card()->sessionId);

  EXPECT_TRUE(store.rename(*card(), QStringLiteral("renamed-x")));
  EXPECT_FALSE(prefs.aliases().contains(card()->sessionId));
  EXPECT_TRUE(testenv::waitUntil([&] { return agent.received().contains("\"rename\""); }, testenv::kSlowWait));
  EXPECT_TRUE(testenv::waitUntil([&] {
    store.tickNow();
    return card() && card()->displayName() == QStringLiteral("renamed-x");
  }, testenv::kSlowWait));

  // A blank name sends nothing, clears the alias and counts as taken.
  prefs.setAlias(QStringLiteral("again"), card()->sessionId);
  const QByteArray before = agent.received();
  EXPECT_TRUE(store.rename(*card(), QStringLiteral("   ")));
  EXPECT_FALSE(prefs.aliases().contains(card()->sessionId));
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(agent.received(), before);
  store.stop();
}

TEST_F(SessionsRenameTest, WithoutAnAgentThatTakesItTheNameBecomesAnAlias) {
  SessionsStore store(sources);
  const QString refusing = testenv::home() + "/refusing.sock";
  testenv::writeFile(refusing, "");  // a file, not a listening socket
  StuckSocket stuck(testenv::home() + "/stuck.sock");
  struct Case {
    const char* what;
    SessionCard card;
  };
  const Case cases[] = {
      {"a past session", SessionCard{"past-1"}},
      {"a socket that refuses", liveCard("live-refused", refusing)},
      {"a socket that never takes the line", liveCard("live-stuck", stuck.path)},
      {"a socket file that is gone", liveCard("live-gone", testenv::home() + "/none.sock")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(store.rename(c.card, QStringLiteral("  nick  "))) << c.what;
    EXPECT_EQ(prefs.aliases().value(c.card.sessionId), QStringLiteral("nick")) << c.what;
  }
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_EQ(log.count(QStringLiteral("sessions_rename_failed")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("live-refused")));
  EXPECT_TRUE(log.contains(QStringLiteral("live-stuck")));
}
