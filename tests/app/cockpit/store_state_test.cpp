#include <QSettings>
#include <QSignalSpy>
#include <QWidget>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "store_fixture.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;

class StoreStateTest : public StoreFixture {};

TEST_F(StoreStateTest, TerminalFontSizeStartsFromTheStoredSettingClamped) {
  const std::pair<std::optional<QVariant>, double> cases[] = {
      {std::nullopt, 11}, {30, 24}, {40, 24}, {5, 8}, {13.5, 13.5}, {0, 11}, {-2, 11}, {QStringLiteral("abc"), 11},
  };
  for (const auto& [stored, expected] : cases) {
    if (stored)
      QSettings().setValue(CockpitLayoutState::kTerminalFontSizeKey, *stored);
    else
      QSettings().remove(CockpitLayoutState::kTerminalFontSizeKey);
    EXPECT_EQ(CockpitStore().layout().terminalFontSize(), expected) << (stored ? stored->toString().toStdString() : "none");
  }
}

TEST_F(StoreStateTest, ANewStoreStartsNothingAndWaitsForItsRestore) {
  writeCockpit({{"layout", "one"}, {"density", 3}});
  const QByteArray original = cockpitBytes();
  const QDateTime before = QDateTime::currentDateTime();
  CockpitStore store;
  EXPECT_EQ(store.layout().layout(), CockpitLayout::two);
  EXPECT_EQ(store.layout().density(), CockpitDensity::four);
  EXPECT_FALSE(store.poll().tickerRunning());
  EXPECT_FALSE(store.persistence().restored());
  EXPECT_TRUE(store.registry().sessions().isEmpty());
  EXPECT_GE(store.poll().navigatorClock(), before);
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
  ASSERT_EQ(store->registry().sessions().size(), 4);
  CockpitSession* a = store->registry().sessions().at(0);
  CockpitSession* c = store->registry().sessions().at(2);
  CockpitSession* child = store->registry().sessions().at(3);
  // Sleeping cards are found by the session they resume; of two, the earlier wins.
  EXPECT_EQ(store->live().sessionResuming(QStringLiteral("s-1")), a);
  EXPECT_EQ(store->live().sessionResuming(QStringLiteral("s-2")), c);
  EXPECT_EQ(store->live().sessionResuming(QStringLiteral("none")), nullptr);
  EXPECT_EQ(store->registry().children(a->id()), QList<CockpitSession*>{child});
  EXPECT_EQ(store->registry().parent(*child), a);
  EXPECT_EQ(store->registry().parent(*a), nullptr);
  EXPECT_EQ(store->live().liveCwd(*c), web);

  // A running card is found by the id of its live session, and its live folder follows the agent.
  CockpitSession* live = openAgent(*store, api);
  ASSERT_TRUE(live && waitForAgent(*live));
  const qint32 pid = live->terminal()->processId();
  QJsonObject record = sessionRecord(pid);
  const QString sub = folder("api/sub");
  record.insert("cwd", sub);
  writeSessionRecord(pid, record);
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->live().sessionResuming(record.value("sessionId").toString()), live);
  EXPECT_EQ(store->live().liveCwd(*live), sub);
}

TEST_F(StoreStateTest, TheCardOwningAResponderIsTheOneWhoseTerminalHoldsIt) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "a"}}, QJsonObject{{"cwd", api}, {"name", "b"}}}}});
  auto store = makeStore();
  restore(*store);
  ASSERT_EQ(store->registry().sessions().size(), 2);
  CockpitSession* b = store->registry().sessions().at(1);
  FocusAwareTerminalView view(*b->terminal());
  QWidget nested(&view);
  QWidget deeper(&nested);
  EXPECT_EQ(store->focus().sessionOwning(&deeper), b);
  EXPECT_EQ(store->focus().sessionOwning(&view), b);
  // Every view of the card's terminal belongs to the card, wherever it is shown.
  QWidget panel;
  FocusAwareTerminalView floated(*b->terminal(), &panel);
  EXPECT_EQ(store->focus().sessionOwning(&floated), b);
  EXPECT_EQ(store->focus().sessionOwning(&deeper), b);
  EXPECT_EQ(store->focus().sessionOwning(&panel), nullptr);
  QWidget elsewhere;
  EXPECT_EQ(store->focus().sessionOwning(&elsewhere), nullptr);
  EXPECT_EQ(store->focus().sessionOwning(nullptr), nullptr);
}

TEST_F(StoreStateTest, FleetUsageAddsTheSamples) {
  EXPECT_EQ(CardFleet::usageOf({}), std::nullopt);
  const QHash<QUuid, ProcessSample> samples{{QUuid::createUuid(), {1048576, 0.25}}, {QUuid::createUuid(), {3145728, 0.5}}};
  EXPECT_EQ(CardFleet::usageOf(samples), (CardFleet::FleetUsage{4.0, 75.0}));
  EXPECT_EQ(CockpitStore().fleet().fleetUsage(), std::nullopt);
}

TEST_F(StoreStateTest, EqualValuesNotifyNothingWhileListsAndHoldersAlwaysNotify) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "a"}}, QJsonObject{{"cwd", api}, {"name", "b"}}}}});
  auto store = makeStore();
  QSignalSpy holders(&store.get()->poll(), &CockpitPoll::pollHoldersChanged);
  store->poll().acquirePoll(Holder::mobileClients);
  store->poll().acquirePoll(Holder::mobileClients);
  EXPECT_EQ(holders.count(), 2) << "re-acquiring a holder notifies too";
  ASSERT_TRUE(tick(*store));  // the card index

  const QUuid a = store->registry().sessions().at(0)->id();
  const QUuid b = store->registry().sessions().at(1)->id();
  QSignalSpy focused(&store.get()->layout(), &CockpitLayoutState::focusedChanged);
  store->layout().setFocused(a);
  store->layout().setFocused(a);
  EXPECT_EQ(focused.count(), 1);

  QSignalSpy sessions(&store.get()->registry(), &CardRegistry::sessionsChanged);
  const QList<CockpitSession*> order = store->registry().sessions();
  ASSERT_TRUE(store->lifecycle().reorderSession(a, b, false));  // a before b: the same list
  EXPECT_EQ(store->registry().sessions(), order);
  EXPECT_EQ(sessions.count(), 1);

  // Every assignment of the active terminal tells the bridge the card's folder, also the same one.
  QSignalSpy active(&store.get()->focus(), &CardFocus::activeTerminalChanged);
  store->focus().setActiveTerminal(a);
  EXPECT_EQ(ChannelClient::focusedCwd, api);
  ChannelClient::focusedCwd = QStringLiteral("/elsewhere");
  store->focus().setActiveTerminal(a);
  EXPECT_EQ(ChannelClient::focusedCwd, api);
  EXPECT_EQ(active.count(), 1);
  store->focus().setActiveTerminal(QUuid::createUuid());
  EXPECT_EQ(ChannelClient::focusedCwd, std::nullopt);
  store->focus().setActiveTerminal(std::nullopt);
  EXPECT_EQ(ChannelClient::focusedCwd, std::nullopt);
  EXPECT_EQ(active.count(), 3);
}

}  // namespace
