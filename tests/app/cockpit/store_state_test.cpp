#include <QSettings>
#include <QSignalSpy>
#include <QWidget>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "store_fixture.h"

namespace {

using Holder = CockpitStore::PollHolder;

class StoreStateTest : public StoreFixture {};

TEST_F(StoreStateTest, TerminalFontSizeStartsFromTheStoredSettingClamped) {
  const std::pair<std::optional<QVariant>, double> cases[] = {
      {std::nullopt, 11}, {30, 24}, {40, 24}, {5, 8}, {13.5, 13.5}, {0, 11}, {-2, 11}, {QStringLiteral("abc"), 11},
  };
  for (const auto& [stored, expected] : cases) {
    if (stored)
      QSettings().setValue(CockpitStore::kTerminalFontSizeKey, *stored);
    else
      QSettings().remove(CockpitStore::kTerminalFontSizeKey);
    EXPECT_EQ(CockpitStore().terminalFontSize(), expected) << (stored ? stored->toString().toStdString() : "none");
  }
}

TEST_F(StoreStateTest, ANewStoreStartsNothingAndWaitsForItsRestore) {
  writeCockpit({{"layout", "one"}, {"density", 3}});
  const QByteArray original = cockpitBytes();
  const QDateTime before = QDateTime::currentDateTime();
  CockpitStore store;
  EXPECT_EQ(store.layout(), CockpitLayout::two);
  EXPECT_EQ(store.density(), CockpitDensity::four);
  EXPECT_FALSE(store.tickerRunning());
  EXPECT_FALSE(store.restored());
  EXPECT_TRUE(store.sessions().isEmpty());
  EXPECT_GE(store.navigatorClock(), before);
  EXPECT_EQ(cockpitBytes(), original);
}

TEST_F(StoreStateTest, LookupsByResumeIdLiveSessionParentAndFolder) {
  const QString api = folder("api");
  const QString web = folder("web");
  writeTranscript(api, QStringLiteral("s-1"));
  writeTranscript(web, QStringLiteral("s-2"));
  writeCockpit({{"slots", QJsonArray{
                              QJsonObject{{"cwd", api}, {"name", "a"}, {"resume", "s-1"}, {"localId", "A"}},
                              QJsonObject{{"cwd", web}, {"name", "b"}, {"resume", "s-1"}},
                              QJsonObject{{"cwd", web}, {"name", "c"}, {"resume", "s-2"}},
                              QJsonObject{{"cwd", api}, {"name", "child"}, {"program", "shell"}, {"parentLocalId", "A"}},
                          }}});
  auto store = makeStore();
  restore(*store);
  ASSERT_EQ(store->sessions().size(), 4);
  CockpitSession* a = store->sessions().at(0);
  CockpitSession* c = store->sessions().at(2);
  CockpitSession* child = store->sessions().at(3);
  // Sleeping cards are found by the session they resume; of two, the earlier wins.
  EXPECT_EQ(store->sessionResuming(QStringLiteral("s-1")), a);
  EXPECT_EQ(store->sessionResuming(QStringLiteral("s-2")), c);
  EXPECT_EQ(store->sessionResuming(QStringLiteral("none")), nullptr);
  EXPECT_EQ(store->children(a->id()), QList<CockpitSession*>{child});
  EXPECT_EQ(store->parent(*child), a);
  EXPECT_EQ(store->parent(*a), nullptr);
  EXPECT_EQ(store->liveCwd(*c), web);

  // A running card is found by the id of its live session, and its live folder follows the agent.
  CockpitSession* live = openAgent(*store, api);
  ASSERT_TRUE(live && waitForAgent(*live));
  const qint32 pid = live->terminal()->processId();
  QJsonObject record = sessionRecord(pid);
  const QString sub = folder("api/sub");
  record.insert("cwd", sub);
  writeSessionRecord(pid, record);
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->sessionResuming(record.value("sessionId").toString()), live);
  EXPECT_EQ(store->liveCwd(*live), sub);
}

TEST_F(StoreStateTest, TheCardOwningAResponderIsTheOneWhoseTerminalHoldsIt) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "a"}}, QJsonObject{{"cwd", api}, {"name", "b"}}}}});
  auto store = makeStore();
  restore(*store);
  ASSERT_EQ(store->sessions().size(), 2);
  CockpitSession* b = store->sessions().at(1);
  FocusAwareTerminalView view(*b->terminal());
  QWidget nested(&view);
  QWidget deeper(&nested);
  EXPECT_EQ(store->sessionOwning(&deeper), b);
  EXPECT_EQ(store->sessionOwning(&view), b);
  // Every view of the card's terminal belongs to the card, wherever it is shown.
  QWidget panel;
  FocusAwareTerminalView floated(*b->terminal(), &panel);
  EXPECT_EQ(store->sessionOwning(&floated), b);
  EXPECT_EQ(store->sessionOwning(&deeper), b);
  EXPECT_EQ(store->sessionOwning(&panel), nullptr);
  QWidget elsewhere;
  EXPECT_EQ(store->sessionOwning(&elsewhere), nullptr);
  EXPECT_EQ(store->sessionOwning(nullptr), nullptr);
}

TEST_F(StoreStateTest, FleetUsageAddsTheSamples) {
  EXPECT_EQ(CockpitStore::usageOf({}), std::nullopt);
  const QHash<QUuid, ProcessSample> samples{{QUuid::createUuid(), {1048576, 0.25}}, {QUuid::createUuid(), {3145728, 0.5}}};
  EXPECT_EQ(CockpitStore::usageOf(samples), (CockpitStore::FleetUsage{4.0, 75.0}));
  EXPECT_EQ(CockpitStore().fleetUsage(), std::nullopt);
}

TEST_F(StoreStateTest, EqualValuesNotifyNothingWhileListsAndHoldersAlwaysNotify) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "a"}}, QJsonObject{{"cwd", api}, {"name", "b"}}}}});
  auto store = makeStore();
  QSignalSpy holders(store.get(), &CockpitStore::pollHoldersChanged);
  store->acquirePoll(Holder::mobileClients);
  store->acquirePoll(Holder::mobileClients);
  EXPECT_EQ(holders.count(), 2) << "re-acquiring a holder notifies too";
  ASSERT_TRUE(tick(*store));  // the card index

  const QUuid a = store->sessions().at(0)->id();
  const QUuid b = store->sessions().at(1)->id();
  QSignalSpy focused(store.get(), &CockpitStore::focusedChanged);
  store->setFocused(a);
  store->setFocused(a);
  EXPECT_EQ(focused.count(), 1);

  QSignalSpy sessions(store.get(), &CockpitStore::sessionsChanged);
  const QList<CockpitSession*> order = store->sessions();
  ASSERT_TRUE(store->reorderSession(a, b, false));  // a before b: the same list
  EXPECT_EQ(store->sessions(), order);
  EXPECT_EQ(sessions.count(), 1);

  // Every assignment of the active terminal tells the bridge the card's folder, also the same one.
  QSignalSpy active(store.get(), &CockpitStore::activeTerminalChanged);
  store->setActiveTerminal(a);
  EXPECT_EQ(ChannelClient::focusedCwd, api);
  ChannelClient::focusedCwd = QStringLiteral("/elsewhere");
  store->setActiveTerminal(a);
  EXPECT_EQ(ChannelClient::focusedCwd, api);
  EXPECT_EQ(active.count(), 1);
  store->setActiveTerminal(QUuid::createUuid());
  EXPECT_EQ(ChannelClient::focusedCwd, std::nullopt);
  store->setActiveTerminal(std::nullopt);
  EXPECT_EQ(ChannelClient::focusedCwd, std::nullopt);
  EXPECT_EQ(active.count(), 3);
}

}  // namespace
