#include "cockpit_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "card/cockpit_session.h"
#include "support/test_env.h"
#include "tendrel/ambrel_config.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

void CockpitFixture::SetUp() {
  // Each test starts without the cockpit file, saved frames and the folders an earlier one left.
  for (const char* left : {"/.ambrel", "/.fake-claude", "/w"}) QDir(testenv::home() + QLatin1String(left)).removeRecursively();
  QSettings().clear();
  CardFixture::SetUp();
}

void CockpitFixture::TearDown() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CardFixture::TearDown();
}

std::unique_ptr<CockpitStore> CockpitFixture::makeStore() {
  auto store = std::make_unique<CockpitStore>(stores());
  store->births().pickFolder = [this](const QString&) -> std::optional<QString> {
    if (pickedFolders.isEmpty()) return std::nullopt;
    return pickedFolders.takeFirst();
  };
  // Restored (from no file), so that its changes are written; no ticker is left running.
  store->poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  store->poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  return store;
}

CockpitSession* CockpitFixture::openShell(CockpitStore& store, const QString& folder) {
  const qsizetype before = store.registry().sessions().size();
  pickedFolders.append(folder);
  store.births().newShell();
  return store.registry().sessions().size() > before ? store.registry().sessions().first() : nullptr;
}

CockpitSession* CockpitFixture::openAgent(CockpitStore& store, const QString& name) {
  pickedFolders.append(folder(name));
  store.births().newSession(AmbrelConfig::off());
  CockpitSession* card = store.registry().sessions().first();
  const pid_t pid = card->terminal()->processId();
  EXPECT_TRUE(eventually([&] { return !record(pid).isEmpty() && screenText(*card).contains("fake-claude ready"); }));
  return card;
}

QString CockpitFixture::folder(const QString& name) {
  const QString path = testenv::home() + QStringLiteral("/w/") + name;
  QDir().mkpath(path);
  return path;
}

QJsonArray CockpitFixture::writtenSlots() {
  const QByteArray bytes = testenv::readFile(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"));
  return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("slots")).toArray();
}

QStringList CockpitFixture::writtenNames() {
  QStringList ids;
  for (const QJsonValue& slot : writtenSlots()) ids.append(slot.toObject().value(QStringLiteral("name")).toString());
  return ids;
}
