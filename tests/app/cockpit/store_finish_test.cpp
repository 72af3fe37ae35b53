// Finish notices: a card's stop told on the channels it chose and can use (the native body a
// preview of the last answer, masked), once per three seconds per session, always in the feed;
// the channel entries that closing drops and relaunching carries.
#include <QSettings>

#include "alerts/alert_center.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "card/cockpit_session.h"
#include "kit/toaster.h"
#include "store_fixture.h"
#include "support/loopback_http_server.h"
#include "support/notification_daemon_mock.h"
#include "support/transcript_files.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_crypto.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/finish_notices.h"

namespace {

const QString kSecret = QStringLiteral("sk-live-7Hq2Lw9Xc4");
const MegaphoneChannels kScreenOnly{false, true, false, false, false};

// A prompt and, a second later, the assistant's answer `text` that ends the turn.
QByteArray turnRecords(const QString& text) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  return transcripts::user(now.addSecs(-1).toString(Qt::ISODateWithMs), "go") +
         transcripts::assistant(now.toString(Qt::ISODateWithMs), text);
}

class StoreFinishTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    AlertCenter::setFileOverride(testenv::home() + "/.ambrel/alerts.jsonl");
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x44'));
    WebhookConfigStore::shared().reset();
    QObject::connect(&Toaster::shared(), &Toaster::presented, &toasts_, [this](const QString& text) { toasts_.messages << text; });
  }
  void TearDown() override {
    EnvRedactor::updateSecrets({});
    EnvVaultCrypto::setKeyOverride(std::nullopt);
    StoreFixture::TearDown();
  }
  static QList<AlertEvent> feed() { return AlertCenter(nullptr).events(); }
  static int feedCount() { return int(feed().size()); }
  // Lets queued notices and their reads run.
  static void settle() { testenv::waitUntil([] { return false; }, std::chrono::milliseconds(400)); }

  struct Toasts : QObject {
    QStringList messages;
  } toasts_;
};

TEST_F(StoreFinishTest, NativeAndScreenNoticesCarryTheCardsNameAndAMaskedPreview) {
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start());
  NativeNotifier::shared().useBus(daemon.connect("finish"));
  EnvRedactor::updateSecrets({kSecret});
  auto store = makeStore();
  int reveals = 0;
  store->finishNotices().revealCockpit = [&] { ++reveals; };
  CockpitSession* card = resolvedCard(*store, "S1", "alpha");
  store->finishNotices().setNotifyChannels({true, true, false, false, false}, *card);
  const QString transcript = transcriptPath(card->cwd(), "S1");
  QDir().mkpath(QFileInfo(transcript).path());
  ASSERT_TRUE(testenv::writeFile(transcript, turnRecords("All tests pass; the key " + kSecret + " is rotated.")));

  store->finishNotices().agentFinished("S1", transcript);
  ASSERT_TRUE(testenv::waitUntil([&] { return daemon.notifyCalls().size() == 1; }, testenv::kSlowWait));
  EXPECT_EQ(daemon.notifyCalls()[0].summary, "alpha");
  EXPECT_EQ(daemon.notifyCalls()[0].body, "All tests pass; the key •••• is rotated.");
  const QString text = localizedFormat("Cockpit Finished Toast", {"alpha"});
  ASSERT_TRUE(testenv::waitUntil([&] { return Toaster::shared().current() && Toaster::shared().current()->message == text; }));
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::success);
  EXPECT_EQ(Toaster::shared().current()->duration, 10.0);
  Toaster::shared().tapCurrent();
  EXPECT_EQ(reveals, 1);
  EXPECT_EQ(store->layout().focused(), card->id());  // the finished card in full view
  ASSERT_EQ(feedCount(), 1);
  EXPECT_EQ(feed()[0].kind, AlertKind::sessionFinished);
  EXPECT_EQ(feed()[0].message, text);
}

TEST_F(StoreFinishTest, WithoutTheNativeChannelOrATranscriptTheBodyIsThePlainText) {
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start());
  NativeNotifier::shared().useBus(daemon.connect("finish"));
  auto store = makeStore();
  CockpitSession* card = resolvedCard(*store, "S2", "beta");
  store->finishNotices().setNotifyChannels({true, false, false, false, false}, *card);
  store->finishNotices().agentFinished("S2", testenv::home() + "/no-such-transcript.jsonl");
  ASSERT_TRUE(testenv::waitUntil([&] { return daemon.notifyCalls().size() == 1; }, testenv::kSlowWait));
  EXPECT_EQ(daemon.notifyCalls()[0].body, localized("Cockpit Finished Native Body"));
}

TEST_F(StoreFinishTest, OneNoticePerSessionInThreeSeconds) {
  auto store = makeStore();
  QDateTime now = QDateTime::currentDateTime();
  store->clock = [&now] { return now; };
  CockpitSession* one = resolvedCard(*store, "S1", "one");
  CockpitSession* two = resolvedCard(*store, "S2", "two");
  store->finishNotices().setNotifyChannels(kScreenOnly, *one);
  store->finishNotices().setNotifyChannels(kScreenOnly, *two);
  const QDateTime start = now;
  store->finishNotices().agentFinished("S1", {});
  store->finishNotices().agentFinished("S2", {});  // another session at the same moment
  now = start.addSecs(1);
  store->finishNotices().agentFinished("S1", {});
  ASSERT_TRUE(testenv::waitUntil([&] { return feedCount() == 2; }));
  now = start.addSecs(4);
  store->finishNotices().agentFinished("S1", {});
  ASSERT_TRUE(testenv::waitUntil([&] { return feedCount() == 3; }));
  now = start.addSecs(3);  // earlier than the last notice
  store->finishNotices().agentFinished("S1", {});
  settle();
  EXPECT_EQ(feedCount(), 3);
}

TEST_F(StoreFinishTest, NoCardNoChannelsOrNoSettingsSendLittleOrNothing) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{200, {}, "ok"}; });
  auto store = makeStore();
  CockpitSession* silent = resolvedCard(*store, "S1", "silent");
  CockpitSession* telegram = resolvedCard(*store, "S2", "telegram");
  store->finishNotices().setNotifyChannels({false, false, false, true, false}, *telegram);  // Telegram, never configured
  store->finishNotices().agentFinished("nobody", {});
  store->finishNotices().agentFinished("S1", {});
  settle();
  EXPECT_EQ(feedCount(), 0);
  store->finishNotices().agentFinished("S2", {});
  ASSERT_TRUE(testenv::waitUntil([&] { return feedCount() == 1; }));
  settle();
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(toasts_.messages.isEmpty());

  store->finishNotices().setNotifyChannels({}, *telegram);
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(telegram->id()));
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(silent->id()));
}

TEST_F(StoreFinishTest, TheWebhookChannelsGetTheFinishTextOnceMasked) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{200, {}, "ok"}; });
  WebhookConfigStore::shared().save({server.baseUrl() + "/finish-topic", "", {}, "", {}});
  WebhookConfigStore::shared().reset();
  EnvRedactor::updateSecrets({kSecret});
  auto store = makeStore();
  CockpitSession* card = resolvedCard(*store, "S1", "plain");
  CockpitStoreProbe::setTitles(*store, {{card->id(), "rotate " + kSecret}});
  store->finishNotices().setNotifyChannels({false, false, true, false, false}, *card);
  store->finishNotices().agentFinished("S1", {});
  store->finishNotices().agentFinished("S1", {});
  ASSERT_TRUE(testenv::waitUntil([&] { return server.requests().size() == 1; }, testenv::kSlowWait));
  settle();
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].body, localizedFormat("Cockpit Finished Toast", {"rotate ••••"}).toUtf8());
  EXPECT_FALSE(feed().value(0).message.contains(kSecret));
}

TEST_F(StoreFinishTest, ClosingDropsTheEntryAndRelaunchingCarriesIt) {
  auto store = makeStore();
  CockpitSession* closing = openShell(*store, folder("a"));
  CockpitSession* moving = openShell(*store, folder("b"));
  ASSERT_NE(closing, nullptr);
  ASSERT_NE(moving, nullptr);
  const MegaphoneChannels chosen{true, false, true, false, false};
  store->finishNotices().setNotifyChannels(chosen, *closing);
  store->finishNotices().setNotifyChannels(chosen, *moving);
  const QUuid closedId = closing->id();
  const QUuid movedId = moving->id();
  store->lifecycle().close(*closing);
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(closedId));
  CockpitSession* next = store->relaunches().relaunch(*moving);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(movedId));
  EXPECT_EQ(store->finishNotices().notifyChannels().value(next->id()), chosen);
  store->terminateAll();
}

}  // namespace
