// The sealed webhook settings under a fixed master key: the file's form and modes, the readings
// that leave the settings empty, the once-per-run load, and a save that cannot write.
#include "alerts/webhook_config_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/debug_log.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"
#include "vault/env_vault_crypto.h"

namespace {

const QByteArray kKey(32, '\x5a');
const QByteArray kOtherKey(32, '\x11');
const WebhookBundle kFull{"https://ntfy.example/topic-9f2", "123456:AAF-tok-Zq8", QString("-1001"),
                          "https://teams.example/hook-77", TeamsPayloadStyle::adaptiveCardDirect};

mode_t modeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

class WebhookConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(kKey);
    store_.reset();
  }
  void TearDown() override {
    EnvVaultCrypto::setKeyOverride(std::nullopt);
    WebhookConfigStore::setFileOverride(std::nullopt);
    store_.reset();
  }
  static QByteArray sealedBy(const QByteArray& key, const QByteArray& plaintext) {
    return EnvVaultCrypto::encodeEnvelope(*EnvVaultCrypto::seal(plaintext, key));
  }
  // A new run reading the file.
  WebhookBundle loadAfresh() {
    store_.reset();
    store_.load();
    return store_.bundle();
  }

  WebhookConfigStore& store_ = WebhookConfigStore::shared();
};

TEST_F(WebhookConfigStoreTest, SavesOneSealedLineOwnerOnlyAndReadsItBackInANewRun) {
  store_.save(kFull);
  const QString path = testenv::home() + "/.ambrel/alert-webhook.enc.json";
  ASSERT_EQ(WebhookConfigStore::file(), path);
  const QByteArray bytes = testenv::readFile(path);
  EXPECT_TRUE(QRegularExpression(R"(^\{"v":1,"box":"([A-Za-z0-9+=]|\\/)+"\}$)").match(QString::fromLatin1(bytes)).hasMatch())
      << bytes.constData();
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(testenv::home() + "/.ambrel"), 0700u);
  for (const QString& secret : {kFull.ntfyURL, kFull.telegramToken, kFull.teamsURL})
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
  EXPECT_EQ(loadAfresh(), kFull);

  const WebhookBundle sparse{"https://ntfy.example/t", "", std::nullopt, "", std::nullopt};
  store_.save(sparse);
  EXPECT_EQ(loadAfresh(), sparse);
  store_.save(WebhookBundle{});
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(loadAfresh(), WebhookBundle{});
}

TEST_F(WebhookConfigStoreTest, UnreadableFilesLeaveEmptySettingsAndTheFileUntouched) {
  const QString path = WebhookConfigStore::file();
  QDir().mkpath(QFileInfo(path).path());
  const QByteArray good = WebhookBundle{"https://n.example/x", "", {}, "", {}}.plaintext();
  struct Case {
    const char* name;
    QByteArray file;
    bool readsBundle;
  };
  const QByteArray box = EnvVaultCrypto::seal(good, kKey)->toBase64();
  const QList<Case> cases{
      {"version 2", R"({"v":2,"box":")" + box + R"("})", false},
      {"version 0 reads normally", R"({"v":0,"box":")" + box + R"("})", true},
      {"box not base64", R"({"v":1,"box":"not base64!"})", false},
      {"not json", "{{{", false},
      {"sealed under another key", sealedBy(kOtherKey, good), false},
      {"altered box", [&] {
         QByteArray raw = *EnvVaultCrypto::seal(good, kKey);
         raw[20] = char(raw[20] ^ 1);
         return EnvVaultCrypto::encodeEnvelope(raw);
       }(), false},
      {"plaintext without a member", sealedBy(kKey, R"({"ntfyURL":"a","telegramToken":"b"})"), false},
      {"plaintext an array", sealedBy(kKey, R"([{"provider":"ntfy","url":"a"}])"), false},
      {"legacy with a null provider", sealedBy(kKey, R"({"provider":null,"url":"a"})"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testenv::writeFile(path, c.file));
    EXPECT_EQ(loadAfresh(), c.readsBundle ? *WebhookBundle::fromPlaintext(good) : WebhookBundle{});
    EXPECT_TRUE(store_.loaded());
    EXPECT_EQ(testenv::readFile(path), c.file);
  }
}

TEST_F(WebhookConfigStoreTest, AFailedLoadIsNotRetriedWithinTheRunAndALaterSaveOverwrites) {
  const QString path = WebhookConfigStore::file();
  QDir().mkpath(QFileInfo(path).path());
  ASSERT_TRUE(testenv::writeFile(path, sealedBy(kOtherKey, kFull.plaintext())));
  store_.load();
  EXPECT_EQ(store_.bundle(), WebhookBundle{});
  EnvVaultCrypto::setKeyOverride(kOtherKey);  // now readable, but this run has loaded
  store_.load();
  EXPECT_EQ(store_.bundle(), WebhookBundle{});
  EnvVaultCrypto::setKeyOverride(kKey);
  store_.save(WebhookBundle{"https://n.example/new", "", {}, "", {}});
  EXPECT_EQ(loadAfresh().ntfyURL, "https://n.example/new");
}

TEST_F(WebhookConfigStoreTest, NoFileAndNoKeyLeaveEmptySettings) {
  EXPECT_EQ(loadAfresh(), WebhookBundle{});
  EXPECT_EQ(store_.bundle().availability(), (AlertChannelAvailability{true, true, false, false, false}));
  EXPECT_FALSE(QFile::exists(WebhookConfigStore::file()));
}

// Reads the old settings from `file`, in a folder the process cannot write, and saves new ones.
void saveIntoClosedFolder(const QString& file) {
  EnvVaultCrypto::setKeyOverride(kKey);
  WebhookConfigStore::setFileOverride(file);
  WebhookConfigStore& store = WebhookConfigStore::shared();
  store.reset();
  store.load();
  ASSERT_TRUE(store.loaded());
  ASSERT_EQ(store.bundle().ntfyURL, "https://n.example/old");
  store.save(kFull);
  ASSERT_EQ(store.bundle(), kFull);
  ASSERT_TRUE(testenv::readFile(DebugLog::logFile()).contains("webhook_settings_save_failed"));
}

// The run as an unprivileged user that the closed-folder test starts.
TEST(WebhookConfigStoreProbe, SaveIntoAClosedFolder) {
  const QByteArray file = qgetenv("AMBREL_WEBHOOK_PROBE");
  if (file.isEmpty()) GTEST_SKIP() << "started by ASaveIntoAClosedFolderKeepsTheOldFileAndTheBundleInMemory";
  saveIntoClosedFolder(QString::fromLocal8Bit(file));
}

TEST_F(WebhookConfigStoreTest, ASaveIntoAClosedFolderKeepsTheOldFileAndTheBundleInMemory) {
  QByteArray folder = QFile::encodeName(QDir::tempPath() + "/ambrel-webhook-XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const QString dir = QFile::decodeName(folder);
  auto cleanup = qScopeGuard([&] { QDir(dir).removeRecursively(); });
  const QString file = dir + "/alert-webhook.enc.json";
  const QByteArray old = sealedBy(kKey, WebhookBundle{"https://n.example/old", "", {}, "", {}}.plaintext());
  ASSERT_TRUE(testenv::writeFile(file, old));
  ::chmod(QFile::encodeName(file).constData(), 0644);
  ::chmod(folder.constData(), 0555);
  if (::geteuid() != 0) {
    saveIntoClosedFolder(file);
  } else {
    const auto run = testenv::runAsNobody("WebhookConfigStoreProbe.SaveIntoAClosedFolder", {{"AMBREL_WEBHOOK_PROBE", file}});
    ASSERT_TRUE(run.has_value()) << "setpriv is missing or the child hung";
    EXPECT_TRUE(run->passed()) << run->out.constData() << run->err.constData();
  }
  EXPECT_EQ(testenv::readFile(file), old);
}

}  // namespace
