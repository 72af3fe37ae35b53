// What the channels sheet does apart from its widgets, over a usage store fed by a scripted
// provider, a window watch on a fake timer and webhook stand-ins on loopback: the status line,
// the reset time handed to the watch, the test rules and outcomes, the save rule, the one trimming
// rule of tests and alerts, the native channel's question, and pasted nonsense.
#include "alerts/megaphone_sheet_model.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include "alerts/alert_center.h"
#include "alerts/alert_channels.h"
#include "alerts/megaphone_status_text.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "kit/localization_manager.h"
#include "support/loopback_http_server.h"
#include "support/notification_daemon_mock.h"
#include "support/private_bus.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "usage/usage_format.h"
#include "usage/usage_store.h"
#include "vault/env_vault_crypto.h"

namespace {

QString L(const char* key) { return localized(QString::fromLatin1(key)); }

// Answers every fetch with the reading the test holds.
class ScriptedUsage : public UsageProvider {
 public:
  explicit ScriptedUsage(ProviderUsage* reading, int* fetches) : reading_(reading), fetches_(fetches) {}
  void fetch(QObject* context, Done done) override {
    ++*fetches_;
    answerLater(context, done, *reading_);
  }

 private:
  ProviderUsage* reading_;
  int* fetches_;
};

struct StillTimer : WallClockTimer {
  std::optional<QDateTime> at;
  void start(const QDateTime& moment, std::function<void()>) override { at = moment; }
  void cancel() override { at.reset(); }
  bool isPending() const override { return at.has_value(); }
};

ProviderUsage reading(ProviderUsage::Status status, std::optional<QDateTime> resetAt = std::nullopt) {
  ProviderUsage usage = ProviderUsage::placeholder(ProviderUsage::kClaudeName, std::move(status));
  usage.sessionResetsAt = resetAt;
  return usage;
}

QString sealedSettingsFile() { return WebhookConfigStore::file(); }

class MegaphoneSheetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x51'));
    AlertCenter::setFileOverride(testenv::home() + "/alerts.jsonl");
    WebhookConfigStore::shared().reset();
    toasts.drain();
    UsageStore::Seams seams;
    seams.claude = std::make_unique<ScriptedUsage>(&reading_, &fetches_);
    seams.cursor = std::make_unique<InertUsageProvider>(ProviderUsage::kCursorName);
    seams.consent = [] { return true; };
    usage = std::make_unique<UsageStore>(std::move(seams));
    WindowWatch::Seams watchSeams;
    watchSeams.now = [] { return QDateTime::currentDateTimeUtc(); };
    watchSeams.timer = std::make_unique<StillTimer>();
    watchSeams.observeWake = [](std::function<void()>) { return std::make_unique<QObject>(); };
    watch = std::make_unique<WindowWatch>([] {}, std::move(watchSeams));
  }
  void TearDown() override {
    NativeNotifier::shared().useBus(QDBusConnection(QString()));
    WebhookConfigStore::shared().reset();
    AlertCenter::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  std::unique_ptr<MegaphoneSheetModel> openModel() {
    auto model = std::make_unique<MegaphoneSheetModel>(watch.get(), usage.get());
    model->appear();
    return model;
  }
  // Stores `bundle` as an earlier run did, and starts a new run.
  static void storeEarlier(const WebhookBundle& bundle) {
    WebhookConfigStore::shared().save(bundle);
    WebhookConfigStore::shared().reset();
  }
  static LoopbackHttpServer::Handler answering(int status) {
    return [status](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{status, {}, "ok"}; };
  }

  ProviderUsage reading_ = reading(ProviderUsage::Status::of(ProviderUsage::Kind::loading));
  int fetches_ = 0;
  std::unique_ptr<UsageStore> usage;
  std::unique_ptr<WindowWatch> watch;
  ToastWatch toasts;
};

TEST_F(MegaphoneSheetModelTest, TheStatusLineNamesEachUsageState) {
  using Kind = ProviderUsage::Kind;
  const QDateTime reset = QDateTime::currentDateTime().addSecs(7200);
  const struct {
    ProviderUsage::Status status;
    std::optional<QDateTime> resetAt;
    QString text;
  } cases[] = {
      {ProviderUsage::Status::of(Kind::loading), std::nullopt, L("Loading")},
      {ProviderUsage::Status::of(Kind::ok), reset, localizedFormat("Megaphone Resets At", {UsageFormat::clock(reset)})},
      {ProviderUsage::Status::of(Kind::ok), std::nullopt, L("Megaphone No Window")},
      {ProviderUsage::Status::of(Kind::unauthenticated), reset, L("Login Status")},
      {ProviderUsage::Status::of(Kind::keychainDenied), std::nullopt, L("Permission Status")},
      {ProviderUsage::Status::of(Kind::rateLimited), reset, L("Megaphone Rate Limited")},
      {ProviderUsage::Status::error("HTTP 503"), std::nullopt, L("Megaphone Check Failed")},
  };
  for (const auto& c : cases) EXPECT_EQ(MegaphoneStatusText::of(c.status, c.resetAt), c.text) << c.text.toStdString();
}

TEST_F(MegaphoneSheetModelTest, TheResetTimeFollowsTheUsageStoreAndArmsTheWatch) {
  const QDateTime reset = QDateTime::currentDateTime().addSecs(7200);
  reading_ = reading(ProviderUsage::Status::of(ProviderUsage::Kind::ok), reset);
  ASSERT_TRUE(watch->channels().screenAlert);  // the first run's choice
  auto model = openModel();
  EXPECT_EQ(model->statusText(), L("Loading"));
  EXPECT_FALSE(watch->armedResetAt());
  // The refresh asked for on appearing brings the reset time: handed on, the alarm armed.
  ASSERT_TRUE(testenv::waitUntil([&] { return watch->armedResetAt().has_value(); }));
  EXPECT_EQ(fetches_, 1);
  EXPECT_EQ(watch->lastKnownResetAt(), reset);
  EXPECT_EQ(*watch->armedResetAt(), reset);
  EXPECT_EQ(model->statusText(), localizedFormat("Megaphone Resets At", {UsageFormat::clock(reset)}));

  // A later reading of the store while the sheet is open: the line follows.
  reading_ = reading(ProviderUsage::Status::of(ProviderUsage::Kind::rateLimited));
  usage->refreshNow();
  ASSERT_TRUE(testenv::waitUntil([&] { return model->statusText() == L("Megaphone Rate Limited"); }));
}

TEST_F(MegaphoneSheetModelTest, WebhookTestsFollowTheirRulesAndEachEndsInOneToast) {
  LoopbackHttpServer ok(answering(204));
  LoopbackHttpServer failing(answering(500));
  auto model = openModel();
  // Enabled rules, first opening: nothing can be tested but the two local channels.
  EXPECT_EQ(model->currentBundle().teamsStyle, TeamsPayloadStyle::messageCard);
  EXPECT_TRUE(model->testEnabled(AlertChannel::native));
  EXPECT_TRUE(model->testEnabled(AlertChannel::screenAlert));
  for (AlertChannel channel : {AlertChannel::ntfy, AlertChannel::telegram, AlertChannel::teams})
    EXPECT_FALSE(model->testEnabled(channel));
  model->setNtfyURL(" \t ");
  EXPECT_FALSE(model->testEnabled(AlertChannel::ntfy));
  model->setTelegramToken("123:TOKEN");
  EXPECT_FALSE(model->testEnabled(AlertChannel::telegram)) << "no chat linked";

  const struct {
    QString url;
    QString toast;
    int requests;  // at `ok` and `failing` together
  } cases[] = {
      {ok.baseUrl() + "/topic", L("Megaphone Test Webhook Success"), 1},
      {failing.baseUrl() + "/topic", L("Megaphone Test Webhook Failure"), 1},
      {"ftp://127.0.0.1/x", L("Megaphone Test Webhook Invalid"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const qsizetype before = ok.requests().size() + failing.requests().size();
    toasts.drain();
    model->setNtfyURL(c.url);
    ASSERT_TRUE(model->testEnabled(AlertChannel::ntfy));
    model->test(AlertChannel::ntfy);
    EXPECT_EQ(model->testing(AlertChannel::ntfy), c.requests > 0) << "an invalid target never shows Testing";
    ASSERT_TRUE(toasts.waitFor(c.toast));
    EXPECT_FALSE(model->testing(AlertChannel::ntfy));
    EXPECT_EQ(toasts.messages(), QStringList{c.toast});
    EXPECT_EQ(ok.requests().size() + failing.requests().size() - before, c.requests);
  }
  ASSERT_EQ(ok.requests().size(), 1);
  EXPECT_EQ(ok.requests().first().method, "POST");
  EXPECT_TRUE(ok.requests().first().body.contains(L("Megaphone Test Message").toUtf8()));

  // The Teams test carries the style selected now, saved or not.
  model->setTeamsURL(ok.baseUrl() + "/teams");
  model->setTeamsStyle(TeamsPayloadStyle::adaptiveCardDirect);
  model->test(AlertChannel::teams);
  ASSERT_TRUE(testenv::waitUntil([&] { return ok.requests().size() == 2; }));
  EXPECT_TRUE(ok.requests().last().body.contains("AdaptiveCard"));
  EXPECT_FALSE(ok.requests().last().body.contains("MessageCard"));
}

TEST_F(MegaphoneSheetModelTest, AUrlWithSpacesAroundTestsAndDeliversAlike) {
  LoopbackHttpServer server(answering(200));
  auto model = openModel();
  model->setNtfyURL("  " + server.baseUrl() + "/topic\t");
  model->test(AlertChannel::ntfy);
  ASSERT_TRUE(toasts.waitFor(L("Megaphone Test Webhook Success")));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().path, "/topic");
  EXPECT_TRUE(model->disappear());
  // What the alarm and the finish notices send to is the same target the test used.
  const QList<WebhookConfig> alertTargets = WebhookConfigStore::shared().bundle().configs({false, false, true, false, false});
  ASSERT_EQ(alertTargets.size(), 1);
  EXPECT_EQ(alertTargets.first().url, server.baseUrl() + "/topic");
  EXPECT_EQ(model->currentBundle().ntfyURL, "  " + server.baseUrl() + "/topic\t") << "the field stays as typed";
}

TEST_F(MegaphoneSheetModelTest, ClosingSavesExactlyWhatChanged) {
  const WebhookBundle earlier{"https://ntfy.example/a", "123:TOKEN", QString("42"), "https://teams.example/b",
                              TeamsPayloadStyle::adaptiveCardWrapped};
  const struct {
    const char* edit;
    std::function<void(MegaphoneSheetModel&)> change;
    bool writes;
    WebhookBundle stored;
  } cases[] = {
      {"nothing", [](MegaphoneSheetModel&) {}, false, earlier},
      {"typed and typed back", [](MegaphoneSheetModel& m) { m.setNtfyURL("x"); m.setNtfyURL("https://ntfy.example/a"); },
       false, earlier},
      {"all three cleared",
       [](MegaphoneSheetModel& m) { m.setNtfyURL(""); m.setTelegramToken("  "); m.setTeamsURL(""); }, true,
       {"", "  ", QString("42"), "", TeamsPayloadStyle::adaptiveCardWrapped}},
      {"the style alone", [](MegaphoneSheetModel& m) { m.setTeamsStyle(TeamsPayloadStyle::messageCard); }, true,
       {"https://ntfy.example/a", "123:TOKEN", QString("42"), "https://teams.example/b", TeamsPayloadStyle::messageCard}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    storeEarlier(earlier);
    const QByteArray before = testenv::readFile(sealedSettingsFile());
    auto model = openModel();
    EXPECT_EQ(model->currentBundle(), earlier);
    c.change(*model);
    EXPECT_EQ(model->disappear(), c.writes);
    EXPECT_EQ(testenv::readFile(sealedSettingsFile()) != before, c.writes);
    WebhookConfigStore::shared().reset();
    WebhookConfigStore::shared().load();
    EXPECT_EQ(WebhookConfigStore::shared().bundle(), c.stored);
  }
  // A first opening with no settings and nothing typed writes no file at all.
  QFile::remove(sealedSettingsFile());
  WebhookConfigStore::shared().reset();
  EXPECT_FALSE(openModel()->disappear());
  EXPECT_FALSE(QFile::exists(sealedSettingsFile()));
}

TEST_F(MegaphoneSheetModelTest, PastedNonsenseIsInvalidOrFailsAndNeverCrashes) {
  LoopbackHttpServer server(answering(200));
  auto model = openModel();
  const QString base = server.baseUrl();
  const QString pastes[] = {
      base + "/" + QString(100000, 'a'),
      base + "/a\nb",
      base + "/a" + QChar(u'\0') + "b",
      QString::fromUtf8("\xff\xfe\xfd"),
      QString::fromUtf8("http://127.0.0.1:1/\xc3\x28"),
      "http://",
  };
  for (const QString& paste : pastes) {
    SCOPED_TRACE(paste.left(40).toStdString());
    toasts.drain();
    model->setNtfyURL(paste);
    model->setTeamsURL(paste);
    for (AlertChannel channel : {AlertChannel::ntfy, AlertChannel::teams}) {
      model->test(channel);
      ASSERT_TRUE(testenv::waitUntil([&] {
        return !model->testing(channel) && toasts.messages().size() >= (channel == AlertChannel::ntfy ? 1 : 2);
      }, std::chrono::seconds(30)));
    }
    for (const QString& toast : toasts.messages())
      EXPECT_TRUE(toast == L("Megaphone Test Webhook Invalid") || toast == L("Megaphone Test Webhook Failure") ||
                  toast == L("Megaphone Test Webhook Success"))
          << toast.toStdString();
  }
  EXPECT_TRUE(model->disappear());
}

TEST_F(MegaphoneSheetModelTest, AServerThatNeverAnswersLetsTheSheetGoAndFailsAtTheDeadline) {
  LoopbackHttpServer silent([](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response response;
    response.delayMs = 60000;
    return response;
  });
  auto model = openModel();
  model->setNtfyURL(silent.baseUrl() + "/topic");
  model->test(AlertChannel::ntfy);
  ASSERT_TRUE(testenv::waitUntil([&] { return silent.requests().size() == 1; }));
  QElapsedTimer elapsed;
  elapsed.start();
  model.reset();  // the sheet goes while the test runs: nothing waits for it
  EXPECT_LT(elapsed.elapsed(), 1000);
  ASSERT_TRUE(testenv::waitUntil([&] { return toasts.messages().contains(L("Megaphone Test Webhook Failure")); },
                                 std::chrono::seconds(40)));
  EXPECT_GE(elapsed.elapsed(), AlertChannels::kRequestDeadline.count() - 2000) << "ended by the request's deadline";
}

TEST_F(MegaphoneSheetModelTest, TheNativeChannelGoesOnOnlyWhenTheServerAnswers) {
  watch->setChannels({});
  auto model = openModel();
  {
    PrivateBus bus;
    NativeNotifier::shared().useBus(QDBusConnection::connectToBus(bus.address(), "megaphone-denied"));
    model->setChannel(AlertChannel::native, true);
    ASSERT_TRUE(toasts.waitFor(L("Notifications Denied Toast")));
    EXPECT_TRUE(testenv::waitUntil([&] { return !model->requestingNative(); }));
    EXPECT_FALSE(watch->channels().native);
  }
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start());
  NativeNotifier::shared().useBus(daemon.connect("megaphone-granted"));
  model->setChannel(AlertChannel::native, true);
  EXPECT_TRUE(model->requestingNative());
  model->setChannel(AlertChannel::native, true);  // a second tick asks nothing more
  model->setChannel(AlertChannel::teams, true);   // ticked during the wait: stays
  ASSERT_TRUE(testenv::waitUntil([&] { return watch->channels().native; }));
  EXPECT_EQ(watch->channels(), (MegaphoneChannels{true, false, false, false, true}));
  EXPECT_FALSE(model->requestingNative());

  // The test asks the same, then sends the test notification.
  model->test(AlertChannel::native);
  EXPECT_TRUE(model->testing(AlertChannel::native));
  ASSERT_TRUE(testenv::waitUntil([&] { return daemon.notifyCalls().size() == 1; }));
  EXPECT_EQ(daemon.notifyCalls().first().body, L("Megaphone Test Message"));
  EXPECT_FALSE(model->testing(AlertChannel::native));
  model->setChannel(AlertChannel::native, false);
  EXPECT_FALSE(watch->channels().native);
}

class MegaphoneSheetLockedKeyringTest : public RealSecretServiceTest {};

TEST_F(MegaphoneSheetLockedKeyringTest, SettingsThatCannotBeOpenedShowEmptyAndAreNotOverwritten) {
  WebhookConfigStore::shared().reset();
  WebhookConfigStore::shared().save({"https://ntfy.example/kept", "123:TOKEN", QString("42"), "", {}});
  const QByteArray before = testenv::readFile(sealedSettingsFile());
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(secrets.lockLogin());
  WebhookConfigStore::shared().reset();
  WindowWatch watch([] {});
  {
    MegaphoneSheetModel untouched(&watch, nullptr);
    untouched.appear();
    EXPECT_EQ(untouched.currentBundle(), (WebhookBundle{"", "", {}, "", TeamsPayloadStyle::messageCard}));
    EXPECT_FALSE(untouched.disappear());
  }
  MegaphoneSheetModel typed(&watch, nullptr);
  typed.appear();
  typed.setNtfyURL("https://ntfy.example/typed-while-locked");
  typed.disappear();
  EXPECT_EQ(testenv::readFile(sealedSettingsFile()), before) << "the sealed settings were never read: left alone";
  WebhookConfigStore::shared().reset();
}

}  // namespace
