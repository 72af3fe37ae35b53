#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "store_fixture.h"
#include "card/view/controls/card_link_menus.h"
#include "cockpit/card_link_toggles.h"
#include "cockpit/card_links.h"
#include "cockpit/card_names.h"
#include "live/session_pipeline.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"

namespace {

class StoreNamesTest : public StoreFixture {
 protected:
  static QString prefsPath() { return testenv::home() + QStringLiteral("/.ambrel/session-prefs.json"); }
  static QJsonObject prefsFile() { return QJsonDocument::fromJson(testenv::readFile(prefsPath())).object(); }
  static QByteArray socketLog(pid_t pid) {
    return testenv::readFile(testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(pid));
  }
  // An agent card listening on its messaging socket, paired by one tick; its live session id.
  QString openReachableAgent(CockpitStore& store, CockpitSession** card) {
    setEnv("FAKE_CLAUDE_SOCKET", QByteArray("1"));
    *card = openAgent(store, folder("api"));
    EXPECT_TRUE(*card && waitForAgent(**card));
    EXPECT_TRUE(tick(store));
    return store.live().resolved().value((*card)->id()).sessionId;
  }
  // Points the session file's messaging socket at `path`, and ticks so the store sees it.
  static void pointSocketAt(CockpitStore& store, CockpitSession& card, const QString& path) {
    amendSessionRecord(card.terminal()->processId(), {{"messagingSocketPath", path}});
    ASSERT_TRUE(tick(store));
  }
};

TEST_F(StoreNamesTest, ARenameReachesTheAgentAndDropsTheNickname) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = nullptr;
  const QString sessionId = openReachableAgent(*store, &card);
  ASSERT_FALSE(sessionId.isEmpty());
  ASSERT_TRUE(store->live().liveSessions().value(0).messagingSocketPath.has_value());
  SessionPrefs::shared().setAlias(QStringLiteral("nick"), sessionId);
  ASSERT_TRUE(prefsFile().value(QStringLiteral("aliases")).toObject().contains(sessionId));

  QSignalSpy ticks(&store.get()->registry(), &CardRegistry::sessionIndexChanged);
  QElapsedTimer sinceRename;
  sinceRename.start();
  EXPECT_TRUE(store->names().rename(sessionId, QStringLiteral("  x \n")));
  EXPECT_EQ(ticks.size(), 0);
  const pid_t pid = card->terminal()->processId();
  ASSERT_TRUE(eventually([&] { return socketLog(pid).endsWith('\n'); }));
  const QByteArray logged = socketLog(pid);
  EXPECT_EQ(logged.count('\n'), 1);
  EXPECT_EQ(QJsonDocument::fromJson(logged).object(),
            (QJsonObject{{"type", "control"}, {"action", "rename"}, {"name", "x"}}));
  EXPECT_FALSE(prefsFile().value(QStringLiteral("aliases")).toObject().contains(sessionId));
  EXPECT_EQ(CardTitles::displayName(sessionId, QStringLiteral("fallback")), QStringLiteral("fallback"));

  ASSERT_TRUE(eventually([&] { return ticks.size() >= 1; }));
  EXPECT_GE(sinceRename.elapsed(), 350);
  EXPECT_TRUE(eventually([&] { return store->live().resolved().value(card->id()).name == QStringLiteral("x"); }));
  waitFor([] { return false; }, std::chrono::milliseconds(600));
  EXPECT_EQ(ticks.size(), 1) << "one tick follows the rename";
}

// A rename the agent takes shows at once where other cards name this one: the link menus and
// their help, and the header of the answers it relays downstream.
TEST_F(StoreNamesTest, ARenamedCardGoesByItsNewNameInLinkMenusAndRelaysAtOnce) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* up = nullptr;
  const QString sessionId = openReachableAgent(*store, &up);
  ASSERT_FALSE(sessionId.isEmpty());
  CockpitSession* down = openAgent(*store, folder("down"));
  ASSERT_TRUE(down && waitForAgent(*down));
  ASSERT_TRUE(store->links().link(up->id(), down->id()));
  SessionPipeline pipeline;
  store->links().connectPipeline(pipeline);

  ASSERT_TRUE(store->names().rename(sessionId, QStringLiteral("colour-agent")));
  const CardTitles& titles = store->cardTitles();
  EXPECT_EQ(titles.cardDisplayName(*up), QStringLiteral("colour-agent"));
  EXPECT_EQ(CardLinkToggles::names(store->links().upstream(down->id()), titles), QStringLiteral("colour-agent"));
  QMenu menu;
  CardLinkMenus::fillInput(&menu, down, &store->registry(), &store->links(), &store->layout(), &titles);
  QStringList entries;
  for (const QAction* action : menu.actions()) entries << action->text();
  EXPECT_TRUE(entries.contains(QStringLiteral("colour-agent"))) << entries.join(" | ").toStdString();
  EXPECT_FALSE(entries.contains(up->requestedName())) << entries.join(" | ").toStdString();
  QString relayedName;
  for (const SessionPipeline::Card& card : pipeline.cards())
    if (card.id == up->id()) relayedName = card.name;
  EXPECT_EQ(relayedName, QStringLiteral("colour-agent"));
  EXPECT_TRUE(SessionPipeline::header({up->id(), relayedName, up->cwd()}).contains(QStringLiteral("\"colour-agent\"")));
}

TEST_F(StoreNamesTest, ARenamedAgentCardKeepsTheNameInItsSlotAndAfterARestore) {
  QString sessionId;
  {
    auto store = makeStore();
    restore(*store);
    CockpitSession* card = nullptr;
    sessionId = openReachableAgent(*store, &card);
    ASSERT_FALSE(sessionId.isEmpty());
    EXPECT_TRUE(store->names().rename(sessionId, QStringLiteral(" colour-agent ")));
    EXPECT_EQ(card->localName(), QStringLiteral("colour-agent"));
    EXPECT_EQ(writtenSlots().last().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("colour-agent"));
    // An agent that cannot take the name still leaves it on its card. The agent rewrites its
    // record when it takes a name: that is waited for before the record loses its socket.
    ASSERT_TRUE(eventually([&] {
      return store->live().resolved().value(card->id()).name == QStringLiteral("colour-agent");
    }));
    pointSocketAt(*store, *card, QString());
    EXPECT_FALSE(store->names().rename(sessionId, QStringLiteral("nick-only")));
    EXPECT_EQ(card->localName(), QStringLiteral("nick-only"));
    store->terminateAll();
  }
  // Relaunched, the card comes back under its new name, the one the agent is started with.
  auto again = makeStore();
  restore(*again);
  ASSERT_EQ(again->registry().sessions().size(), 1);
  EXPECT_EQ(again->registry().sessions().first()->requestedName(), QStringLiteral("nick-only"));
}

TEST_F(StoreNamesTest, ANameWithQuotesAndALineFeedGoesOutAsOneJsonLine) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = nullptr;
  const QString sessionId = openReachableAgent(*store, &card);
  const QString name = QStringLiteral("say \"hi\"\nthen {go}");
  EXPECT_TRUE(store->names().rename(sessionId, name));
  const pid_t pid = card->terminal()->processId();
  ASSERT_TRUE(eventually([&] { return socketLog(pid).endsWith('\n'); }));
  const QByteArray logged = socketLog(pid);
  EXPECT_EQ(logged.count('\n'), 1);
  EXPECT_EQ(QJsonDocument::fromJson(logged).object().value(QStringLiteral("name")).toString(), name);
}

TEST_F(StoreNamesTest, AnUnreachableAgentIsOnlyNicknamed) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = nullptr;
  const QString sessionId = openReachableAgent(*store, &card);
  // An existing file whose path is too long for a socket address.
  const QString deep = testenv::home() + QLatin1Char('/') + QString(110, QLatin1Char('d'));
  ASSERT_TRUE(testenv::writeFile(deep, "not a socket"));
  ASSERT_GT(QFile::encodeName(deep).size(), 103);
  // A socket whose listener has closed without reading.
  const QString closed = testenv::home() + QStringLiteral("/closed.sock");
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, QFile::encodeName(closed).constData(), size_t(QFile::encodeName(closed).size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
  }
  struct Case {
    QString socket;
    const char* why;
  };
  const Case cases[] = {{deep, "path over 103 bytes"},
                        {closed, "peer gone"},
                        {testenv::home() + QStringLiteral("/missing.sock"), "no file"},
                        {QString(), "no socket"}};
  int n = 0;
  for (const Case& c : cases) {
    pointSocketAt(*store, *card, c.socket);
    const QString nick = QStringLiteral("nick-%1").arg(++n);
    EXPECT_FALSE(store->names().rename(sessionId, nick)) << c.why;
    EXPECT_EQ(prefsFile().value(QStringLiteral("aliases")).toObject().value(sessionId).toString(), nick) << c.why;
    EXPECT_EQ(CardTitles::displayName(sessionId, QStringLiteral("fallback")), nick);
  }
  EXPECT_TRUE(socketLog(card->terminal()->processId()).isEmpty());
  EXPECT_FALSE(store->names().rename(QStringLiteral("no-such-session"), QStringLiteral("ghost")));
  EXPECT_EQ(CardTitles::displayName(QStringLiteral("no-such-session"), QString()), QStringLiteral("ghost"));
}

TEST_F(StoreNamesTest, ABlankNameChangesNothing) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* shell = openShell(*store, folder("sh"));
  EXPECT_FALSE(store->names().rename(QStringLiteral("any"), QStringLiteral("  \n")));
  EXPECT_FALSE(store->names().renameShell(*shell, QStringLiteral(" \n ")));
  EXPECT_FALSE(QFile::exists(prefsPath()));
  EXPECT_EQ(shell->localName(), std::nullopt);
  EXPECT_EQ(CardTitles::displayName(std::nullopt, QStringLiteral("fb")), QStringLiteral("fb"));
  SessionPrefs::shared().setAliases({{QStringLiteral("s"), QString()}});
  EXPECT_EQ(CardTitles::displayName(QStringLiteral("s"), QStringLiteral("fb")), QStringLiteral("fb"));
}

TEST_F(StoreNamesTest, AShellIsRenamedInItsSlotAndAnAgentCardIsNot) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* shell = openShell(*store, folder("sh"));
  CockpitSession* agent = openAgent(*store, folder("api"));
  EXPECT_TRUE(store->names().renameShell(*shell, QStringLiteral(" build box ")));
  EXPECT_EQ(shell->localName(), QStringLiteral("build box"));
  EXPECT_EQ(shell->requestedName(), QStringLiteral("sh"));
  EXPECT_EQ(writtenSlots().last().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("build box"));
  EXPECT_FALSE(store->names().renameShell(*agent, QStringLiteral("nope")));
  EXPECT_EQ(agent->localName(), std::nullopt);
}

TEST_F(StoreNamesTest, FavouritesAreKeptUnderTheSessionOrTheShellsFolder) {
  auto store = makeStore();
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00.5Z"), Qt::ISODateWithMs);
  store->clock = [now] { return now; };
  restore(*store);
  CockpitSession* shell = openShell(*store, folder("sh"));
  CockpitSession* twin = openShell(*store, folder("sh"));
  CockpitSession* other = openShell(*store, folder("other"));
  const QString key = QStringLiteral("shell:") + shell->cwd();
  EXPECT_EQ(store->names().favoriteKey(*shell), key);
  EXPECT_EQ(store->names().favoriteKey(*twin), key);
  EXPECT_EQ(store->names().favoriteKey(*other), QStringLiteral("shell:") + other->cwd());

  store->names().toggleFavorite(*shell);
  QJsonObject file = prefsFile();
  EXPECT_EQ(file.value(QStringLiteral("favorites")).toArray(), QJsonArray{key});
  const QJsonObject info = file.value(QStringLiteral("favoriteInfo")).toObject().value(key).toObject();
  EXPECT_EQ(info.value(QStringLiteral("sessionId")).toString(), key);
  EXPECT_EQ(info.value(QStringLiteral("name")).toString(), shell->requestedName());
  EXPECT_EQ(info.value(QStringLiteral("cwd")).toString(), shell->cwd());
  EXPECT_EQ(info.value(QStringLiteral("program")).toString(), QStringLiteral("shell"));
  EXPECT_DOUBLE_EQ(info.value(QStringLiteral("savedAt")).toDouble(), double(now.toMSecsSinceEpoch()) / 1000.0 - 978307200.0);
  store->names().toggleFavorite(*twin);  // the same key: off again
  file = prefsFile();
  EXPECT_TRUE(file.value(QStringLiteral("favorites")).toArray().isEmpty());
  EXPECT_FALSE(file.value(QStringLiteral("favoriteInfo")).toObject().contains(key));
}

TEST_F(StoreNamesTest, AnAgentsFavouriteIsItsOwnSessionAndAnUnpairedForkHasNone) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  writeTranscript(api, QStringLiteral("source-session"));
  const CockpitSession::Creation fork = forkOf(api, QStringLiteral("source-session"));
  CockpitSession* forked = addCard(*store, fork, false);
  CockpitSession::Creation resumed = fork;
  resumed.name = QStringLiteral("api-old");
  resumed.fork = false;
  CockpitSession* plain = addCard(*store, resumed, false);
  EXPECT_EQ(store->names().favoriteKey(*forked), std::nullopt);
  EXPECT_EQ(store->names().favoriteKey(*plain), QStringLiteral("source-session"));
  store->names().toggleFavorite(*forked);
  EXPECT_FALSE(QFile::exists(prefsPath())) << "no key, no favourite";

  forked->start();
  ASSERT_TRUE(waitForAgent(*forked));
  amendSessionRecord(forked->terminal()->processId(), {{"name", "the fork"}});
  ASSERT_TRUE(tick(*store));
  const QString own = store->live().resolved().value(forked->id()).sessionId;
  ASSERT_FALSE(own.isEmpty());
  EXPECT_EQ(store->names().favoriteKey(*forked), own);
  store->names().toggleFavorite(*forked);
  const QJsonObject info = prefsFile().value(QStringLiteral("favoriteInfo")).toObject().value(own).toObject();
  EXPECT_EQ(info.value(QStringLiteral("name")).toString(), QStringLiteral("the fork"));
  EXPECT_FALSE(info.contains(QStringLiteral("program")));

  // A rename the agent cannot take still renames the favourite.
  EXPECT_FALSE(store->names().rename(own, QStringLiteral("renamed")));
  EXPECT_EQ(prefsFile().value(QStringLiteral("favoriteInfo")).toObject().value(own).toObject().value("name").toString(),
            QStringLiteral("renamed"));
}

}  // namespace
