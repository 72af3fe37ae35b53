// The real usage store with the real providers against one loopback stub serving both hosts,
// on a clock and timer the test moves: requests, readings, rows, polling, back-off, consent and
// the quota file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <sys/stat.h>
#include <unistd.h>

#include "gateways/keychain_consent.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "gateways/usage_store_seams.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"
#include "usage/cursor_usage_provider.h"
#include "usage/quota_history_file.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage_fixtures.h"

namespace {

using Kind = ProviderUsage::Kind;
using Request = LoopbackHttpServer::Request;
using Response = LoopbackHttpServer::Response;

const QByteArray kToken = "tok-123";

class UsageStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QDir::home().filePath(QStringLiteral(".config")).toUtf8());
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    server.setHandler([this](const Request& request) { return answer(request); });
    QSettings settings;
    settings.setValue(QStringLiteral("messagesApi.baseURL"), server.baseUrl() + u'/');
    settings.setValue(CursorUsageProvider::kBaseURLKey, server.baseUrl());
    KeychainConsent::store(KeychainConsent::Decision::granted);
    ASSERT_TRUE(usagefixtures::writeCredentials(QString::fromLatin1(kToken)));
    cursorJwt = usagefixtures::jwt("auth0|x|user_123");
    ASSERT_TRUE(usagefixtures::writeCursorDatabase(usagefixtures::cursorDatabasePath(), cursorJwt));
    vendorBody = vendorAnswer(12.5, 40);
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

  static QByteArray vendorAnswer(double session, double weekly) {
    const QString resets = QDateTime::currentDateTimeUtc().addSecs(3 * 3600 + 1800).toString(Qt::ISODateWithMs);
    return QStringLiteral(R"({"limits":[{"kind":"session","percent":%1,"resets_at":"%2"},{"kind":"weekly_all","percent":%3}]})")
        .arg(session).arg(resets).arg(weekly).toUtf8();
  }

  Response answer(const Request& request) {
    if (request.path == "/api/oauth/usage") {
      Response r = vendorResponse;
      if (r.body.isEmpty() && r.status == 200) r.body = vendorBody;
      return r;
    }
    if (request.path.startsWith("/api/usage"))
      return {200, {}, R"({"startOfMonth":"2026-01-31T00:00:00.000Z","gpt-4":{"numRequests":10,"maxRequestUsage":500},"other":{"numRequests":3}})", cursorDelayMs};
    if (request.path == "/api/dashboard/get-aggregated-usage-events") return {200, {}, R"({"totalCostCents":1234})"};
    return {404, {}, {}};
  }

  std::unique_ptr<UsageStore> makeStore(KeychainConsent::Ask prompter = {}) {
    UsageStore::Seams seams = UsageStoreSeams::app(std::move(prompter));
    auto timer = clock.makeTimer();
    this->timer = timer.get();
    seams.timer = std::move(timer);
    seams.now = [this] { return epoch.addMSecs(qint64(clock.now().count() / 1'000'000)); };
    return std::make_unique<UsageStore>(std::move(seams));
  }

  QList<Request> requestsTo(const QByteArray& prefix) const {
    QList<Request> out;
    for (const Request& r : server.requests())
      if (r.path.startsWith(prefix)) out.append(r);
    return out;
  }

  // Waits for the poll under way (and any that follows at once) to end.
  bool settle(UsageStore& store) {
    return testenv::waitUntil([&] {
      QCoreApplication::processEvents();
      return !store.inFlight();
    });
  }

  // Moves the clock to the loop's next poll and waits for it.
  void nextPoll(UsageStore& store) {
    ASSERT_TRUE(timer->isPending());
    clock.advance(timer->due() - clock.now());
    ASSERT_TRUE(settle(store));
  }

  std::chrono::seconds pendingWait() const {
    return std::chrono::duration_cast<std::chrono::seconds>(timer->due() - clock.now());
  }

  static QByteArray quotaFile() { return testenv::readFile(QuotaHistoryFile::defaultPath()); }

  LoopbackHttpServer server;
  testclock::FakeClock clock;
  testclock::FakeTimer* timer = nullptr;
  const QDateTime epoch = QDateTime::currentDateTimeUtc();
  QByteArray cursorJwt;
  QByteArray vendorBody;
  Response vendorResponse;
  int cursorDelayMs = 0;
};

TEST_F(UsageStoreTest, OnePollReadsBothProvidersAndRecordsTheQuota) {
  cursorDelayMs = 300;  // the vendor's request is sent while Cursor's waits: they overlap
  auto store = makeStore();
  ASSERT_TRUE(store->claudeEnabled());
  ASSERT_TRUE(store->cursorEnabled());  // the database existed when the store was made
  QSignalSpy stats(store.get(), &UsageStore::quotaStatsChanged);
  store->start();
  store->refreshNow();
  ASSERT_TRUE(testenv::waitUntil([&] { return store->claude().isGood() && store->cursor().isGood(); }));
  ASSERT_TRUE(settle(*store));

  const QList<Request> vendor = requestsTo("/api/oauth/usage");
  ASSERT_EQ(vendor.size(), 1);  // start() then refreshNow(): one fetch
  EXPECT_EQ(vendor[0].method, "GET");
  EXPECT_EQ(vendor[0].headers.value("authorization"), "Bearer " + kToken);
  EXPECT_EQ(vendor[0].headers.value("anthropic-beta"), "oauth-2025-04-20");
  EXPECT_EQ(vendor[0].headers.value("content-type"), "application/json");

  const QList<Request> usage = requestsTo("/api/usage");
  ASSERT_EQ(usage.size(), 1);
  EXPECT_EQ(usage[0].path, "/api/usage?user=user_123");
  EXPECT_EQ(usage[0].headers.value("cookie"), "WorkosCursorSessionToken=user_123%3A%3A" + cursorJwt);
  const QList<Request> spend = requestsTo("/api/dashboard/");
  ASSERT_EQ(spend.size(), 1);
  EXPECT_EQ(spend[0].method, "POST");
  EXPECT_EQ(spend[0].body, "{}");
  EXPECT_EQ(spend[0].headers.value("origin"), server.baseUrl().toUtf8());
  EXPECT_EQ(spend[0].headers.value("referer"), server.baseUrl().toUtf8() + "/dashboard");

  const ProviderUsage& claude = store->claude();
  EXPECT_EQ(claude.sessionPercent, 12.5);
  ASSERT_EQ(claude.metrics.size(), 2);
  EXPECT_EQ(claude.metrics[0], (UsageMetric{"Session", 12.5, "13%", "Resets in 3h"}));
  EXPECT_EQ(claude.metrics[1], (UsageMetric{"Weekly", 40, "40%", ""}));
  const ProviderUsage& cursor = store->cursor();
  ASSERT_EQ(cursor.metrics.size(), 2);
  EXPECT_EQ(cursor.metrics[0].value, "10/500");
  EXPECT_EQ(cursor.metrics[0].percent, 2.0);
  EXPECT_EQ(cursor.metrics[1], (UsageMetric{"Uso", std::nullopt, "$12.34", "este ciclo"}));

  ASSERT_TRUE(testenv::waitUntil([&] { return stats.count() == 1; }));
  const QByteArray file = quotaFile();
  EXPECT_EQ(file.count('\n'), 1);
  EXPECT_TRUE(file.endsWith('\n'));
  EXPECT_FALSE(file.contains("null"));
  EXPECT_TRUE(file.contains(R"("session":12.5)")) << file.toStdString();

  // The first answer's shape is logged, and nothing of the credentials is.
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_TRUE(log.contains("usage_claude_shape")) << log.toStdString();
  EXPECT_TRUE(log.contains(R"(kinds="session,weekly_all")")) << log.toStdString();
  EXPECT_FALSE(log.contains(kToken));
  EXPECT_FALSE(log.contains(cursorJwt));
}

TEST_F(UsageStoreTest, IntervalsFollowGoodReadingsAndRateLimitsBackOff) {
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(pendingWait(), std::chrono::seconds(60));  // both good

  QSignalSpy claudeChanged(store.get(), &UsageStore::claudeChanged);
  QSignalSpy stats(store.get(), &UsageStore::quotaStatsChanged);
  nextPoll(*store);
  EXPECT_EQ(claudeChanged.count(), 0);  // the same reading redraws nothing
  ASSERT_TRUE(testenv::waitUntil([&] { return stats.count() >= 1; }));  // but republishes the statistics
  EXPECT_EQ(quotaFile().count('\n'), 1);  // and records no repeat

  // A 500 after a good reading keeps the good one.
  vendorResponse = {500, {}, "{}"};
  nextPoll(*store);
  EXPECT_TRUE(store->claude().isGood());

  // 429 without Retry-After: the next vendor request waits 30 s, then 60 s, then 120 s; polls
  // every 60 s go on meanwhile, so each wait is seen at the first poll after it.
  vendorResponse = {429, {}, "{}"};
  const auto untilNextVendorRequest = [&] {
    const qsizetype before = requestsTo("/api/oauth/usage").size();
    const auto from = clock.now();
    while (requestsTo("/api/oauth/usage").size() == before) nextPoll(*store);
    return std::chrono::duration_cast<std::chrono::seconds>(clock.now() - from).count();
  };
  untilNextVendorRequest();  // the first 429
  for (int wait : {30, 60, 120}) {
    const auto waited = untilNextVendorRequest();
    EXPECT_GE(waited, wait);
    EXPECT_LT(waited, wait + 60) << wait;
  }
  // The server's own wait is obeyed beyond the 300 s cap.
  vendorResponse = {429, {{"Retry-After", "600"}}, "{}"};
  untilNextVendorRequest();
  vendorResponse = {200, {}, {}};
  EXPECT_GE(untilNextVendorRequest(), 600);
  EXPECT_TRUE(store->claude().isGood());
}

TEST_F(UsageStoreTest, BothProvidersOffPollEveryMinuteAndWriteNothing) {
  QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
  QSettings().setValue(UsageStore::kCursorEnabledKey, false);
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pendingWait(), std::chrono::seconds(60));
    nextPoll(*store);
  }
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_FALSE(QFile::exists(QuotaHistoryFile::defaultPath()));
}

TEST_F(UsageStoreTest, CursorFailingKeepsTheFastInterval) {
  QSettings().setValue(CursorUsageProvider::kBaseURLKey, QStringLiteral("http://example.invalid"));  // refused: plain http elsewhere
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_TRUE(store->claude().isGood());
  EXPECT_EQ(store->cursor().status, ProviderUsage::Status::error("url"));
  EXPECT_EQ(pendingWait(), std::chrono::seconds(15));
  EXPECT_TRUE(requestsTo("/api/usage").isEmpty());
}

TEST_F(UsageStoreTest, ConsentIsAskedOnceAndADenialStopsTheVendorUntilSwitchedOnAgain) {
  QSettings().remove(KeychainConsent::settingsKey);
  int asked = 0;
  UsageStore* storeSeen = nullptr;
  KeychainConsent::Decision reply = KeychainConsent::Decision::denied;
  auto store = makeStore([&] {
    ++asked;
    // A poll while the question is open asks nothing and still fetches Cursor.
    if (asked == 1) {
      storeSeen->refreshNow();
      testenv::waitUntil([&] { return requestsTo("/api/dashboard/").size() == 1; });
    }
    return reply;
  });
  storeSeen = store.get();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return asked == 1 && timer->isPending(); }));
  ASSERT_TRUE(settle(*store));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(store->claude().status.kind, Kind::unauthenticated);
  EXPECT_TRUE(requestsTo("/api/oauth/usage").isEmpty());
  EXPECT_EQ(QSettings().value(KeychainConsent::settingsKey).toString(), "denied");
  nextPoll(*store);
  EXPECT_EQ(asked, 1);  // a stored denial is not asked again

  // Switching the provider off and on removes the denial and asks again; Allow is stored.
  reply = KeychainConsent::Decision::granted;
  store->setClaudeEnabledFlag(false);
  store->setClaudeEnabledFlag(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return store->claude().isGood(); }));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(QSettings().value(KeychainConsent::settingsKey).toString(), "granted");
}

TEST_F(UsageStoreTest, UnreadableCredentialsReadAsUnauthenticatedAndStoreNothing) {
  const QString credentials = QDir::home().filePath(QStringLiteral(".claude/.credentials.json"));
  QFile::remove(credentials);
  QDir().mkpath(credentials);  // EISDIR: a failed read, not a refusal
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(store->claude().status.kind, Kind::unauthenticated);
  EXPECT_FALSE(store->claudeKeychainDenied());
  EXPECT_FALSE(QSettings().contains(UsageStore::kClaudeKeychainDeniedKey));
  EXPECT_TRUE(requestsTo("/api/oauth/usage").isEmpty());
}

TEST_F(UsageStoreTest, TheHistoryIsRefreshedAfterAPollOnlyOnceAskedToLoad) {
  auto store = makeStore();
  QSignalSpy states(store->history(), &UsageHistoryStore::stateChanged);
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(store->history()->state().kind, UsageHistoryStore::State::Kind::idle);
  EXPECT_EQ(states.count(), 0);
  store->history()->loadIfNeeded();
  ASSERT_TRUE(testenv::waitUntil([&] { return store->history()->state().kind != UsageHistoryStore::State::Kind::loading; }));
  QSignalSpy refreshed(store->history(), &UsageHistoryStore::refreshed);
  nextPoll(*store);
  EXPECT_TRUE(testenv::waitUntil([&] { return refreshed.count() >= 1; }));
}

TEST(UsageStoreDefaults, TheVendorIsOnAndCursorOnlyWhereItsDatabaseExists) {
  qputenv("XDG_CONFIG_HOME", QDir::home().filePath(QStringLiteral(".config")).toUtf8());
  QSettings().clear();
  {
    UsageStore store(UsageStore::Seams::inert());
    EXPECT_TRUE(store.claudeEnabled());
    EXPECT_FALSE(store.cursorEnabled());
  }
  ASSERT_TRUE(usagefixtures::writeCursorDatabase(usagefixtures::cursorDatabasePath(), QByteArray("t")));
  {
    UsageStore store(UsageStore::Seams::inert());
    EXPECT_TRUE(store.cursorEnabled());
  }
  QSettings().setValue(UsageStore::kCursorEnabledKey, false);
  QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
  {
    UsageStore store(UsageStore::Seams::inert());
    EXPECT_FALSE(store.cursorEnabled());  // stored values win
    EXPECT_FALSE(store.claudeEnabled());
  }
  qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(UsageStoreTest, ACursorUserIdThatWouldBreakTheCookieSendsNothing) {
  ASSERT_TRUE(usagefixtures::writeCursorDatabase(usagefixtures::cursorDatabasePath(), usagefixtures::jwt("auth0|user\r\nX-Evil: 1")));
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(store->cursor().status.kind, Kind::unauthenticated);
  EXPECT_TRUE(requestsTo("/api/usage").isEmpty());
  EXPECT_TRUE(store->claude().isGood());
}

TEST_F(UsageStoreTest, NoCursorDatabaseIsUnauthenticatedWithoutARequest) {
  QFile::remove(usagefixtures::cursorDatabasePath());
  QSettings().setValue(UsageStore::kCursorEnabledKey, true);
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(store->cursor().status.kind, Kind::unauthenticated);
  EXPECT_TRUE(requestsTo("/api/usage").isEmpty());
}

// A folder under /tmp (outside the test's HOME, which nobody cannot reach) with `mode`, removed
// with the value.
struct SharedFolder {
  explicit SharedFolder(mode_t mode) {
    QByteArray name = QFile::encodeName(QDir::tempPath() + "/ambrel-usage-XXXXXX");
    if (!::mkdtemp(name.data())) return;
    ::chmod(name.constData(), mode);
    path = QFile::decodeName(name);
  }
  ~SharedFolder() {
    if (made()) QDir(path).removeRecursively();
  }
  bool made() const { return !path.isEmpty(); }
  QString path;
};

// The run as nobody that RefusedCredentialsAreKeychainDeniedUntilTheSettingsSwitch starts: the
// credentials are a link to a file of root's that nobody may not read.
class UsageStoreProbe : public UsageStoreTest {};

TEST_F(UsageStoreProbe, RefusedCredentials) {
  const QByteArray target = qgetenv("AMBREL_USAGE_CREDENTIALS_PROBE");
  if (target.isEmpty()) GTEST_SKIP() << "started by RefusedCredentialsAreKeychainDeniedUntilTheSettingsSwitch";
  const QString credentials = QDir::home().filePath(QStringLiteral(".claude/.credentials.json"));
  QFile::remove(credentials);
  ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(target), credentials));
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending() && store->claudeKeychainDenied(); }));
  EXPECT_EQ(store->claude().status.kind, Kind::keychainDenied);
  EXPECT_TRUE(QSettings().value(UsageStore::kClaudeKeychainDeniedKey).toBool());
  nextPoll(*store);
  nextPoll(*store);
  EXPECT_TRUE(requestsTo("/api/oauth/usage").isEmpty());
  // The settings switch clears the flag and polls at once; a readable file then gives a reading.
  QFile::remove(credentials);
  ASSERT_TRUE(usagefixtures::writeCredentials(QString::fromLatin1(kToken)));
  store->setClaudeEnabled(true);
  EXPECT_FALSE(QSettings().value(UsageStore::kClaudeKeychainDeniedKey).toBool());
  ASSERT_TRUE(testenv::waitUntil([&] { return store->claude().isGood(); }));
  EXPECT_EQ(requestsTo("/api/oauth/usage").size(), 1);
}

TEST(UsageStoreAsNobody, RefusedCredentialsAreKeychainDeniedUntilTheSettingsSwitch) {
  const SharedFolder shared(0755);
  ASSERT_TRUE(shared.made());
  const QString file = shared.path + "/credentials.json";
  ASSERT_TRUE(testenv::writeFile(file, R"({"claudeAiOauth":{"accessToken":"secret"}})"));
  ::chmod(QFile::encodeName(file).constData(), 0600);
  const auto run = testenv::runAsNobody("UsageStoreProbe.RefusedCredentials", {{"AMBREL_USAGE_CREDENTIALS_PROBE", file}});
  ASSERT_TRUE(run && run->passed()) << (run ? (run->out.right(1500) + run->err.right(500)).toStdString() : "no setpriv");
}

// The run as nobody that AReadOnlyFileIsNeverReplaced starts.
TEST(QuotaHistoryProbe, LoadAndRecordAsNobody) {
  const QByteArray path = qgetenv("AMBREL_QUOTA_PROBE");
  if (path.isEmpty()) GTEST_SKIP() << "started by AReadOnlyFileIsNeverReplaced";
  QuotaHistoryFile file(QString::fromLocal8Bit(path));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  EXPECT_EQ(file.samples(now).size(), 1);  // the old line is dropped from memory all the same
  QuotaSample reading;
  reading.session = 77;
  file.record(reading, now);
  EXPECT_EQ(file.samples(now).size(), 2);
}

TEST(UsageStoreAsNobody, AReadOnlyQuotaFileIsNeverReplaced) {
  const SharedFolder shared(0777);  // nobody could rename over the file, were it to try
  ASSERT_TRUE(shared.made());
  const QString path = shared.path + "/usage-quota.jsonl";
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QByteArray content = QuotaSample{now.addDays(-200), 1, 2, {}, {}, {}}.encode().value() + "\n" +
                             QuotaSample{now.addDays(-1), 3, 4, {}, {}, {}}.encode().value() + "\n";
  ASSERT_TRUE(testenv::writeFile(path, content));
  ::chmod(QFile::encodeName(path).constData(), 0644);
  struct stat before{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  const auto run = testenv::runAsNobody("QuotaHistoryProbe.LoadAndRecordAsNobody", {{"AMBREL_QUOTA_PROBE", path}});
  ASSERT_TRUE(run && run->passed()) << (run ? run->out.right(1500).toStdString() : "no setpriv");
  struct stat after{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(testenv::readFile(path), content);
}

// A Secret Service whose login collection holds the item but is locked.
class UsageStoreLockedKeyringTest : public UsageStoreTest {
 protected:
  void SetUp() override {
    UsageStoreTest::SetUp();
    QString why;
    ASSERT_TRUE(secrets.start(&why)) << why.toStdString();
  }
  void TearDown() override {
    secrets.stop();
    UsageStoreTest::TearDown();
  }
  PrivateSecretService secrets;
};

TEST_F(UsageStoreLockedKeyringTest, ALockedItemIsUnauthenticatedAndStoresNothing) {
  QFile::remove(QDir::home().filePath(QStringLiteral(".claude/.credentials.json")));
  ASSERT_TRUE(PrivateSecretService::secretTool({"store", "--label=agent", "service", "Claude Code-credentials"},
                                               R"({"claudeAiOauth":{"accessToken":"tok-123"}})").ok());
  ASSERT_TRUE(secrets.lockLogin());
  auto store = makeStore();
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return timer->isPending(); }));
  EXPECT_EQ(store->claude().status.kind, Kind::unauthenticated);
  EXPECT_FALSE(QSettings().contains(UsageStore::kClaudeKeychainDeniedKey));
  EXPECT_TRUE(requestsTo("/api/oauth/usage").isEmpty());
}

}  // namespace
