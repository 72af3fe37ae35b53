// A card's bell and its channels popover over a real store: the rows offered for each state of the
// webhook settings, the bell's look following the card's entry, the native channel's wait (the
// late answer, a closed card, a second tick), and "Card Megaphone Configure" opening the channels
// sheet over the cockpit window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "alerts/native_notifier.h"
#include "alerts/view/card_channel_choice.h"
#include "alerts/view/card_megaphone_button.h"
#include "alerts/view/card_megaphone_channels.h"
#include "alerts/view/channel_checkbox_row.h"
#include "alerts/view/megaphone_sheet.h"
#include "alerts/view/megaphone_sheet_presenter.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "card_view_fixture.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/finish_notices.h"
#include "cockpit/view/cockpit_window_view.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "support/notification_daemon_mock.h"
#include "support/private_bus.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "support/view_stores.h"
#include "vault/env_vault_crypto.h"

namespace {

QString L(const char* key) { return localized(QString::fromLatin1(key)); }

QStringList rowTitles(const CardMegaphoneChannels& popover) {
  QStringList titles;
  for (AlertChannel channel : {AlertChannel::native, AlertChannel::screenAlert, AlertChannel::ntfy,
                               AlertChannel::telegram, AlertChannel::teams})
    if (ChannelCheckboxRow* row = popover.row(channel)) titles << row->box()->text();
  return titles;
}

class CardMegaphoneChannelsTest : public CardViewFixture {
 protected:
  void SetUp() override {
    CardViewFixture::SetUp();
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x62'));
    WebhookConfigStore::shared().reset();
    toasts.drain();
    store = makeStore();
    card = openAgent(*store, "bell");
    ASSERT_NE(card, nullptr);
    choice = new CardChannelChoice(card, &store->finishNotices(), &store->registry(), nullptr);
    bell = std::make_unique<CardMegaphoneButton>(card, &store->finishNotices(), Theme::Colors::textTertiary());
    bell->setChoice(choice);
    bell->show();
  }
  void TearDown() override {
    bell.reset();
    delete choice.data();
    store.reset();
    NativeNotifier::shared().useBus(QDBusConnection(QString()));
    WebhookConfigStore::shared().reset();
    EnvVaultCrypto::setKeyOverride(std::nullopt);
    CardViewFixture::TearDown();
  }
  CardMegaphoneChannels* open() {
    QTest::mouseClick(bell.get(), Qt::LeftButton);
    return bell->popover();
  }
  MegaphoneChannels entry() const { return store->finishNotices().notifyChannels().value(card->id()); }
  bool hasEntry() const { return store->finishNotices().notifyChannels().contains(card->id()); }
  static void click(ChannelCheckboxRow* row) { QTest::mouseClick(row->box(), Qt::LeftButton, {}, QPoint(6, row->box()->height() / 2)); }

  std::unique_ptr<CockpitStore> store;
  CockpitSession* card = nullptr;
  QPointer<CardChannelChoice> choice;
  std::unique_ptr<CardMegaphoneButton> bell;
  ToastWatch toasts;
};

TEST_F(CardMegaphoneChannelsTest, TheRowsOfferWhatTheSettingsMakeAvailable) {
  const struct {
    const char* settings;
    WebhookBundle bundle;
    QStringList rows;
    bool emptyNote;
  } cases[] = {
      {"none", {}, {L("Megaphone Channel Native"), L("Megaphone Screen Alert")}, true},
      {"ntfy only", {"https://ntfy.example/t", "", {}, "", {}},
       {L("Megaphone Channel Native"), L("Megaphone Screen Alert"), L("Megaphone Channel Ntfy")}, false},
      {"a token without a chat, and Teams", {"", "123:TOKEN", {}, "https://teams.example/w", {}},
       {L("Megaphone Channel Native"), L("Megaphone Screen Alert"), L("Megaphone Channel Teams")}, false},
      {"all three", {"https://ntfy.example/t", "123:TOKEN", QString("42"), "https://teams.example/w", {}},
       {L("Megaphone Channel Native"), L("Megaphone Screen Alert"), L("Megaphone Channel Ntfy"),
        L("Megaphone Channel Telegram"), L("Megaphone Channel Teams")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WebhookConfigStore::shared().save(c.bundle);
    WebhookConfigStore::shared().reset();  // read again at the opening, as in a new run
    CardMegaphoneChannels* popover = open();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(bell->showingChannels());
    EXPECT_EQ(popover->width(), CardMegaphoneChannels::kWidth);
    EXPECT_GE(popover->geometry().top(), bell->mapToGlobal(QPoint(0, bell->height())).y()) << "opens under the bell";
    EXPECT_EQ(rowTitles(*popover), c.rows);
    EXPECT_EQ(popover->emptyNote()->isVisibleTo(popover), c.emptyNote);
    EXPECT_TRUE(popover->configureLink()->isEnabled());
    bell->openChannels();  // the bell opens, it does not toggle
    EXPECT_TRUE(bell->showingChannels());
    popover->hide();
  }
}

TEST_F(CardMegaphoneChannelsTest, TheBellFollowsTheCardsEntry) {
  EXPECT_EQ(bell->symbol(), "bell");
  EXPECT_EQ(bell->shownColor(), QColor(Theme::Colors::textTertiary()));
  EXPECT_EQ(bell->toolTip(), L("Cockpit Notify Off"));
  CardMegaphoneChannels* popover = open();
  ASSERT_NE(popover, nullptr);
  for (ChannelCheckboxRow* row : {popover->row(AlertChannel::native), popover->row(AlertChannel::screenAlert)})
    EXPECT_FALSE(row->isOn());

  click(popover->row(AlertChannel::screenAlert));
  EXPECT_EQ(entry(), (MegaphoneChannels{false, true, false, false, false}));
  EXPECT_TRUE(popover->row(AlertChannel::screenAlert)->isOn());
  EXPECT_EQ(bell->symbol(), "bell.fill");
  EXPECT_EQ(bell->shownColor(), QColor(Theme::Colors::accent()));
  EXPECT_EQ(bell->toolTip(), L("Cockpit Notify On"));

  // The last box off removes the entry and brings the idle bell back.
  click(popover->row(AlertChannel::screenAlert));
  EXPECT_FALSE(hasEntry());
  EXPECT_FALSE(popover->row(AlertChannel::screenAlert)->isOn());
  EXPECT_EQ(bell->symbol(), "bell");
  EXPECT_EQ(bell->toolTip(), L("Cockpit Notify Off"));
}

TEST_F(CardMegaphoneChannelsTest, TheNativeBoxWaitsForTheServerAndKeepsWhatWasTickedMeanwhile) {
  WebhookConfigStore::shared().save({"https://ntfy.example/t", "", {}, "", {}});
  CardMegaphoneChannels* popover = open();
  ASSERT_NE(popover, nullptr);
  ChannelCheckboxRow* native = popover->row(AlertChannel::native);
  {
    PrivateBus bus;
    NativeNotifier::shared().useBus(QDBusConnection::connectToBus(bus.address(), "bell-denied"));
    click(native);
    ASSERT_TRUE(toasts.waitFor(L("Notifications Denied Toast")));
    EXPECT_TRUE(testenv::waitUntil([&] { return !choice->requestingNativePermission(); }));
    EXPECT_FALSE(hasEntry());
    EXPECT_FALSE(native->isOn());
  }
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start());
  NativeNotifier::shared().useBus(daemon.connect("bell-granted"));
  QSignalSpy waits(choice.data(), &CardChannelChoice::requestingNativePermissionChanged);
  click(native);
  // Waiting: nothing written yet, the box disabled and saying so; a second tick asks nothing more.
  EXPECT_TRUE(choice->requestingNativePermission());
  EXPECT_FALSE(hasEntry());
  EXPECT_FALSE(native->box()->isEnabled());
  EXPECT_EQ(native->box()->text(), L("Megaphone Testing"));
  choice->setChannel(AlertChannel::native, true);
  click(popover->row(AlertChannel::ntfy));
  ASSERT_TRUE(testenv::waitUntil([&] { return entry().native; }));
  EXPECT_EQ(entry(), (MegaphoneChannels{true, false, true, false, false}));
  EXPECT_EQ(waits.count(), 2) << "one request: waiting, then answered";
  EXPECT_TRUE(native->isOn());
  EXPECT_TRUE(native->box()->isEnabled());
  EXPECT_EQ(native->box()->text(), L("Megaphone Channel Native"));

  // A card closed during the wait gets nothing.
  click(native);
  click(popover->row(AlertChannel::ntfy));
  EXPECT_FALSE(hasEntry());
  choice->setChannel(AlertChannel::native, true);
  ASSERT_TRUE(choice->requestingNativePermission());
  const QUuid id = card->id();
  popover->hide();
  store->lifecycle().close(*card);
  ASSERT_TRUE(testenv::waitUntil([&] { return !choice || !choice->requestingNativePermission(); }));
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(id));
}

TEST_F(CardMegaphoneChannelsTest, ConfigureOpensTheChannelsSheetOverTheCockpitWindow) {
  WindowWatch watch([] {});
  TestViewStores viewStores;
  CockpitWindowView window(store.get(), &watch, {}, viewStores.cockpit());
  window.resize(1000, 700);
  window.show();
  store->finishNotices().openMegaphoneConfig = [&] { watch.setConfigSheetRequested(true); };
  CardMegaphoneChannels* popover = open();
  ASSERT_NE(popover, nullptr);
  QTest::mouseClick(popover->configureLink(), Qt::LeftButton);
  EXPECT_FALSE(bell->showingChannels());
  ASSERT_TRUE(testenv::waitUntil([&] { return window.megaphoneSheets()->sheet() && window.megaphoneSheets()->sheet()->isVisible(); }));
  MegaphoneSheet* sheet = window.megaphoneSheets()->sheet();
  EXPECT_EQ(sheet->parentWidget(), &window);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->width(), MegaphoneSheet::kWidth);
  // Closing the sheet clears the request; the next request opens a new one.
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(watch.configSheetRequested());
  ASSERT_TRUE(testenv::waitUntil([&] { return !window.megaphoneSheets()->sheet(); }));
  sheet = nullptr;
  watch.setConfigSheetRequested(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return window.megaphoneSheets()->sheet() != nullptr; }));
  window.megaphoneSheets()->sheet()->reject();
  EXPECT_FALSE(watch.configSheetRequested()) << "any dismissal clears the request";
}

}  // namespace
