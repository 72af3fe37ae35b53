// The channels sheet's widgets over a window watch and webhook stand-ins on loopback: the first
// opening, the fields shown under ticked rows and kept while hidden, the masked token, the Teams
// style's help, a test's running state on its button, and the Telegram link with its code, its
// linked note and its end when the sheet closes.
#include "alerts/view/megaphone_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "alerts/alert_center.h"
#include "alerts/alert_channels.h"
#include "alerts/view/channel_checkbox_row.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "vault/env_vault_crypto.h"

namespace {

QString said(const char* key) { return localized(QString::fromLatin1(key)); }

class MegaphoneSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x73'));
    AlertCenter::setFileOverride(testenv::home() + "/alerts.jsonl");
    WebhookConfigStore::shared().reset();
    toasts.drain();
    watch = std::make_unique<WindowWatch>([] {});
    watch->setChannels({});
  }
  void TearDown() override {
    WebhookConfigStore::shared().reset();
    AlertCenter::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  std::unique_ptr<MegaphoneSheet> openSheet() {
    MegaphoneSheetModel::Seams seams;
    seams.linkSeams = [this] {
      auto timer = clock.makeTimer();
      linkTimer = timer.get();
      return TelegramChatLink::Seams{std::make_shared<testclock::ClockView>(clock), std::move(timer)};
    };
    auto sheet = std::make_unique<MegaphoneSheet>(watch.get(), nullptr, nullptr, nullptr, std::move(seams));
    sheet->open();
    testenv::waitUntil([&] { return sheet->isVisible(); });
    return sheet;
  }
  static void tick(MegaphoneSheet& sheet, AlertChannel channel) {
    QCheckBox* box = sheet.row(channel)->box();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  static void type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
  }

  std::unique_ptr<WindowWatch> watch;
  testclock::FakeClock clock;
  testclock::FakeTimer* linkTimer = nullptr;
  ToastWatch toasts;
};

TEST_F(MegaphoneSheetTest, AFirstOpeningStartsEmptyWithOnlyTheLocalTestsPossible) {
  auto sheet = openSheet();
  EXPECT_EQ(sheet->width(), MegaphoneSheet::kWidth);
  for (QLineEdit* field : {sheet->ntfyField(), sheet->tokenField(), sheet->teamsField()}) EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(sheet->teamsStyles()->checkedId(), static_cast<int>(TeamsPayloadStyle::messageCard));
  const struct {
    AlertChannel channel;
    bool testEnabled;
  } rows[] = {{AlertChannel::native, true}, {AlertChannel::screenAlert, true}, {AlertChannel::ntfy, false},
              {AlertChannel::telegram, false}, {AlertChannel::teams, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(sheet->row(row.channel)->testButton()->isEnabled(), row.testEnabled) << int(row.channel);
    EXPECT_EQ(sheet->row(row.channel)->testButton()->text(), said("Megaphone Test Button"));
    EXPECT_FALSE(sheet->row(row.channel)->isOn());
  }
  EXPECT_FALSE(sheet->fields(AlertChannel::telegram)->isVisible());
  tick(*sheet, AlertChannel::telegram);
  EXPECT_TRUE(watch->channels().telegram) << "a box is the alarm's channel, changed at once";
  ASSERT_TRUE(sheet->fields(AlertChannel::telegram)->isVisible());
  EXPECT_FALSE(sheet->linkButton()->isEnabled());
  type(sheet->tokenField(), "123:TOKEN");
  EXPECT_TRUE(sheet->linkButton()->isEnabled());
  EXPECT_FALSE(sheet->row(AlertChannel::telegram)->testButton()->isEnabled()) << "no chat linked yet";
  // The token is masked except while it is typed; the URLs stay readable.
  EXPECT_EQ(sheet->tokenField()->echoMode(), QLineEdit::PasswordEchoOnEdit);
  EXPECT_EQ(sheet->ntfyField()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(sheet->teamsField()->echoMode(), QLineEdit::Normal);
}

TEST_F(MegaphoneSheetTest, HiddenFieldsKeepTheirTextAndAreSaved) {
  auto sheet = openSheet();
  tick(*sheet, AlertChannel::ntfy);
  ASSERT_TRUE(sheet->fields(AlertChannel::ntfy)->isVisible());
  EXPECT_GE(sheet->ntfyField()->mapTo(sheet.get(), QPoint()).x(), sheet->row(AlertChannel::ntfy)->mapTo(sheet.get(), QPoint()).x() + 16);
  type(sheet->ntfyField(), "https://ntfy.example/typed");
  EXPECT_TRUE(sheet->row(AlertChannel::ntfy)->testButton()->isEnabled());
  tick(*sheet, AlertChannel::teams);
  type(sheet->teamsField(), "https://teams.example/hook");
  tick(*sheet, AlertChannel::ntfy);
  tick(*sheet, AlertChannel::teams);
  EXPECT_FALSE(sheet->fields(AlertChannel::ntfy)->isVisible());
  EXPECT_EQ(sheet->ntfyField()->text(), "https://ntfy.example/typed");
  sheet->reject();
  sheet.reset();
  WebhookConfigStore::shared().reset();
  auto again = openSheet();
  EXPECT_EQ(again->ntfyField()->text(), "https://ntfy.example/typed");
  EXPECT_EQ(again->teamsField()->text(), "https://teams.example/hook");
}

TEST_F(MegaphoneSheetTest, TheTeamsHelpFollowsTheSelectedStyleAtOnce) {
  auto sheet = openSheet();
  tick(*sheet, AlertChannel::teams);
  const struct {
    TeamsPayloadStyle style;
    const char* help;
  } styles[] = {{TeamsPayloadStyle::adaptiveCardDirect, "Megaphone Teams Style Adaptive Direct Help"},
                {TeamsPayloadStyle::adaptiveCardWrapped, "Megaphone Teams Style Adaptive Wrapped Help"},
                {TeamsPayloadStyle::messageCard, "Megaphone Teams Style MessageCard Help"}};
  for (const auto& s : styles) {
    QAbstractButton* option = sheet->teamsStyles()->button(static_cast<int>(s.style));
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    EXPECT_EQ(sheet->teamsStyleHelp()->text(), said(s.help));
    EXPECT_EQ(sheet->model()->currentBundle().teamsStyle, s.style);
  }
}

TEST_F(MegaphoneSheetTest, ARunningTestShowsOnItsButton) {
  LoopbackHttpServer slow([](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response response;
    response.delayMs = 800;
    return response;
  });
  auto sheet = openSheet();
  tick(*sheet, AlertChannel::ntfy);
  type(sheet->ntfyField(), slow.baseUrl() + "/topic");
  QPushButton* test = sheet->row(AlertChannel::ntfy)->testButton();
  QTest::mouseClick(test, Qt::LeftButton);
  EXPECT_EQ(test->text(), said("Megaphone Testing"));
  EXPECT_FALSE(test->isEnabled());
  ASSERT_TRUE(toasts.waitFor(said("Megaphone Test Webhook Success")));
  EXPECT_EQ(test->text(), said("Megaphone Test Button"));
  EXPECT_TRUE(test->isEnabled());
  // The screen alert's test is the 10-second success toast.
  QTest::mouseClick(sheet->row(AlertChannel::screenAlert)->testButton(), Qt::LeftButton);
  ASSERT_TRUE(toasts.waitFor(said("Megaphone Test Toast")));
}

TEST_F(MegaphoneSheetTest, LinkingShowsTheCodeAndTheChatAndEndsWithTheSheet) {
  LoopbackHttpServer bot;
  QSettings().setValue(AlertChannels::kTelegramBaseKey, bot.baseUrl());
  QString code;
  bot.setHandler([&](const LoopbackHttpServer::Request&) {
    QJsonArray updates{QJsonObject{{"update_id", 5}, {"message", QJsonObject{{"chat", QJsonObject{{"id", -1007}}}, {"text", code}}}}};
    return LoopbackHttpServer::Response{200, {}, QJsonDocument(QJsonObject{{"ok", true}, {"result", updates}}).toJson()};
  });
  auto sheet = openSheet();
  tick(*sheet, AlertChannel::telegram);
  type(sheet->tokenField(), "123:TOKEN");
  QTest::mouseClick(sheet->linkButton(), Qt::LeftButton);
  ASSERT_TRUE(sheet->model()->linking());
  code = sheet->model()->linkCode();
  EXPECT_EQ(sheet->linkButton()->text(), said("Megaphone Testing"));
  EXPECT_FALSE(sheet->linkButton()->isEnabled());
  EXPECT_TRUE(sheet->linkCode()->isVisible());
  EXPECT_TRUE(sheet->linkCode()->text().contains(said("Megaphone Telegram Send Code")));
  EXPECT_TRUE(sheet->linkCode()->text().contains(code));
  EXPECT_TRUE(sheet->linkCode()->textInteractionFlags() & Qt::TextSelectableByMouse);
  ASSERT_TRUE(toasts.waitFor(said("Megaphone Telegram Link Success")));
  EXPECT_TRUE(sheet->linkedNote()->isVisible());
  EXPECT_EQ(sheet->linkedNote()->text(), localizedFormat("Megaphone Telegram Linked", {"-1007"}));
  EXPECT_FALSE(sheet->linkCode()->isVisible());
  EXPECT_TRUE(sheet->row(AlertChannel::telegram)->testButton()->isEnabled());

  // A second link that finds no code: closing the sheet ends its polling, and no toast comes.
  code = "nobody-sends-this";
  toasts.drain();
  QTest::mouseClick(sheet->linkButton(), Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return linkTimer && linkTimer->isPending(); }));
  const qsizetype asked = bot.requests().size();
  sheet->reject();
  sheet.reset();
  clock.advance(TelegramChatLink::kGiveUpAfter);
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(bot.requests().size(), asked);
  EXPECT_TRUE(toasts.messages().isEmpty());
  // The chat linked first was saved with the sheet.
  WebhookConfigStore::shared().reset();
  WebhookConfigStore::shared().load();
  EXPECT_EQ(WebhookConfigStore::shared().bundle().telegramChatId, std::optional<QString>("-1007"));
  QSettings().remove(AlertChannels::kTelegramBaseKey);
}

}  // namespace

namespace {

// The channels sheet sits in the frame of the app's sheets: the theme's ground in either
// appearance, never the platform's grey; Escape closes it.
TEST_F(MegaphoneSheetTest, TheSheetIsDrawnOnTheThemesGroundAndEscapeClosesIt) {
  for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
    Appearance::shared().setMode(mode);
    std::unique_ptr<MegaphoneSheet> sheet = openSheet();
    ASSERT_TRUE(sheet->isVisible());
    const QImage image = sheet->grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3).rgb(), QColor(Theme::Colors::background()).rgb());
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3).rgb(), QColor(Theme::Colors::background()).rgb());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(testenv::waitUntil([&] { return !sheet->isVisible(); }));
  }
  Appearance::shared().setMode(AppearanceMode::light);
}

}  // namespace
