#include "card_view_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "support/test_env.h"
#include "tendrel/ambrel_config.h"
#include "cockpit/card_births.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

void CardViewFixture::SetUp() {
  for (const char* left : {"/.ambrel", "/.fake-claude", "/w"}) QDir(testenv::home() + QLatin1String(left)).removeRecursively();
  QSettings().clear();
  CardFixture::SetUp();
}

QString CardViewFixture::listen(const QString& name) {
  auto server = std::make_unique<QLocalServer>();
  const QString path = QDir::homePath() + QStringLiteral("/") + name + QStringLiteral(".sock");
  EXPECT_TRUE(server->listen(path)) << server->errorString().toStdString();
  servers_.push_back(std::move(server));
  return path;
}

void CardViewFixture::TearDown() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CardFixture::TearDown();
}

std::unique_ptr<CockpitStore> CardViewFixture::makeStore() {
  auto store = std::make_unique<CockpitStore>(stores());
  // Restored (from no file), so that its changes are written; no ticker is left running.
  store->poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  store->poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  return store;
}

CockpitSession* CardViewFixture::openShell(CockpitStore& store, const QString& name) {
  return store.births().openCardIn(folder(name), CockpitPrefs::Program::shell);
}

CockpitSession* CardViewFixture::openAgent(CockpitStore& store, const QString& name) {
  return store.births().openCardIn(folder(name), CockpitPrefs::Program::agent);
}

LiveSession CardViewFixture::liveFor(const CockpitSession& card, const QString& name, const QString& socket) {
  LiveSession live;
  live.pid = 4242;
  live.sessionId = QStringLiteral("live-") + card.id().toString(QUuid::WithoutBraces).left(8);
  live.cwd = card.cwd();
  live.name = name;
  if (!socket.isEmpty()) live.messagingSocketPath = socket;
  return live;
}

QString CardViewFixture::folder(const QString& name) {
  const QString path = testenv::home() + QStringLiteral("/w/") + name;
  QDir().mkpath(path);
  return path;
}

CockpitSession::Creation CardViewFixture::supervisedCreation(const QString& name) {
  CockpitSession::Creation creation;
  creation.cwd = folder(name);
  creation.name = name;
  creation.ambrel = AmbrelConfig::standard();
  return creation;
}

QJsonArray CardViewFixture::writtenSlots() {
  const QByteArray bytes = testenv::readFile(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"));
  return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("slots")).toArray();
}

bool CardViewFixture::tick(CockpitStore& store) {
  bool finished = false;
  store.live().resolve([&finished] { finished = true; });
  return eventually([&] { return finished; });
}

bool CardViewFixture::waitForAgent(CockpitSession& card) {
  if (!eventually([&] { return card.state().kind == CockpitSession::State::Kind::running; })) return false;
  const pid_t pid = card.terminal()->processId();
  return eventually([&] { return !record(pid).isEmpty() && screenText(card).contains("fake-claude ready"); });
}

QByteArray CardViewFixture::socketLog(pid_t pid) {
  return testenv::readFile(testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(pid));
}
