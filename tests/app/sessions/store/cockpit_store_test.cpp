#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/card_fixture.h"
#include "sessions/card/cockpit_prefs.h"
#include "sessions/store/cockpit_store.h"

namespace {

class CockpitStoreTest : public CardFixture {
 protected:
  CockpitSession* addRunningCard(CockpitStore& store, CockpitSession::Creation creation = {}) {
    auto card = makeCard(std::move(creation));
    CockpitSession* raw = card.get();
    EXPECT_TRUE(startAndWaitForAgent(*raw));
    store.append(std::move(card));
    return raw;
  }

  static std::optional<QJsonArray> writtenSlots() {
    QFile file(CockpitPrefs::file());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("slots")).toArray();
  }
};

TEST_F(CockpitStoreTest, QuitEndsEveryRunningCardOnceAndWritesTheCardsWhenRestored) {
  CockpitStore store;
  store.markRestored();
  CockpitSession* agent = addRunningCard(store);
  CockpitSession::Creation shell;
  shell.program = CockpitSession::Program::shell();
  shell.vaultIds = {};
  shell.modelChoiceBaseURL = QStringLiteral("https://gateway.example");
  auto shellCard = makeCard(shell);
  store.append(std::move(shellCard));  // never started: nothing to end
  const pid_t pid = agent->terminal()->processId();
  EXPECT_EQ(store.ourPids(), QSet<qint32>{pid});
  ASSERT_TRUE(ledgerPids().contains(QString::number(pid)));

  store.terminateAll();
  EXPECT_TRUE(store.terminated());
  EXPECT_TRUE(store.sessions().isEmpty());
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid))) << "the pid leaves the ledger first";
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));

  const auto slots = writtenSlots();
  ASSERT_TRUE(slots);
  ASSERT_EQ(slots->size(), 2);
  const QJsonObject first = slots->at(0).toObject(), second = slots->at(1).toObject();
  EXPECT_EQ(first.value(QStringLiteral("cwd")).toString(), folder_);
  EXPECT_EQ(first.value(QStringLiteral("localId")).toString(), agent->id().toString(QUuid::WithoutBraces).toUpper());
  EXPECT_FALSE(first.contains(QStringLiteral("program")));
  EXPECT_EQ(second.value(QStringLiteral("program")).toString(), QStringLiteral("shell"));
  // An empty vault list and the automatic model with a base URL write none of those keys.
  for (const char* key : {"vaultIds", "modelChoice", "modelChoiceBaseURL", "ambrel", "parentLocalId"})
    EXPECT_FALSE(second.contains(QLatin1String(key))) << key;

  // A second quit (the application's own will-terminate) ends nothing and writes nothing again.
  QFile::remove(CockpitPrefs::file());
  store.terminateAll();
  EXPECT_FALSE(QFile::exists(CockpitPrefs::file()));
}

TEST_F(CockpitStoreTest, AStoreThatNeverRestoredEndsTheProcessesButWritesNothing) {
  CockpitStore store;
  CockpitSession* agent = addRunningCard(store);
  const pid_t pid = agent->terminal()->processId();
  store.terminateAll();
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  EXPECT_FALSE(writtenSlots()) << "cards that were never restored would replace the stored ones";
}

TEST_F(CockpitStoreTest, AChildTerminalNamesItsParentAndANamedCardItsOwnName) {
  CockpitStore store;
  store.markRestored();
  auto parent = makeCard({});
  parent->setLocalName(QStringLiteral("billing api"));
  parent->setVaultIds({QStringLiteral("vault-1")});
  CockpitSession::Creation child;
  child.program = CockpitSession::Program::shell();
  child.parentSessionId = parent->id();
  child.name = QStringLiteral("requested");
  const QUuid parentId = parent->id();
  store.append(std::move(parent));
  store.append(makeCard(child));
  store.persist();
  const auto slots = writtenSlots();
  ASSERT_TRUE(slots && slots->size() == 2);
  EXPECT_EQ(slots->at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("billing api"));
  EXPECT_EQ(slots->at(0).toObject().value(QStringLiteral("vaultIds")).toArray(), QJsonArray{QStringLiteral("vault-1")});
  EXPECT_EQ(slots->at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("requested"));
  EXPECT_EQ(slots->at(1).toObject().value(QStringLiteral("parentLocalId")).toString(),
            parentId.toString(QUuid::WithoutBraces).toUpper());
}

}  // namespace
