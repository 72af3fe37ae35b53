// The sealed webhook settings over a real Secret Service: the one key item shared with the vault,
// the file opened by an independent AES-GCM implementation, no secret in the file or the log, and
// a locked keyring that neither empties nor overwrites the stored settings.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "alerts/webhook_config_store.h"
#include "kit/debug_log.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"

namespace {

const WebhookBundle kBundle{"https://ntfy.example/topic-Hq2w9", "123456:AAF-tok-Zq8", QString("-1001"),
                            "https://teams.example/webhook-Pz81", std::nullopt};

QString settingsFile() { return testenv::home() + "/.ambrel/alert-webhook.enc.json"; }
QByteArray digest() { return QCryptographicHash::hash(testenv::readFile(settingsFile()), QCryptographicHash::Sha256); }
int itemCount() { return PrivateSecretService::masterKeyItemCount(); }

class WebhookKeyringTest : public RealSecretServiceTest {
 protected:
  void SetUp() override {
    RealSecretServiceTest::SetUp();
    store_.reset();
  }
  WebhookConfigStore& store_ = WebhookConfigStore::shared();
};

TEST_F(WebhookKeyringTest, SealsUnderTheVaultKeyAndKeepsSecretsOutOfFileAndLog) {
  store_.save(kBundle);
  EXPECT_EQ(itemCount(), 1);
  const QJsonObject plain = QJsonDocument::fromJson(PrivateSecretService::openSealedWithPython(settingsFile())).object();
  EXPECT_EQ(plain, (QJsonObject{{"ntfyURL", kBundle.ntfyURL},
                                {"telegramToken", kBundle.telegramToken},
                                {"telegramChatId", "-1001"},
                                {"teamsURL", kBundle.teamsURL}}));
  const QByteArray file = testenv::readFile(settingsFile());
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  for (const QString& secret : {kBundle.ntfyURL, kBundle.telegramToken, kBundle.teamsURL}) {
    EXPECT_FALSE(file.contains(secret.toUtf8()));
    EXPECT_FALSE(log.contains(secret.toUtf8()));
  }
  store_.reset();
  store_.load();
  EXPECT_EQ(store_.bundle(), kBundle);
  EXPECT_EQ(store_.bundle().availability(), (AlertChannelAvailability{true, true, true, true, true}));

  // The vault seals with the same one item.
  EnvVaultStore vault;
  vault.create("API", VaultKind::generic);
  EXPECT_TRUE(vault.state().isReady());
  EXPECT_EQ(itemCount(), 1);
}

TEST_F(WebhookKeyringTest, ALockedKeyringLeavesTheStoredSettingsAlone) {
  store_.save(kBundle);
  const QByteArray before = digest();
  ASSERT_TRUE(secrets.lockLogin());
  store_.reset();
  store_.load();
  EXPECT_EQ(store_.bundle(), WebhookBundle{});
  EXPECT_FALSE(store_.loaded());  // tried again at the next load
  const WebhookBundle edited{"https://ntfy.example/other", "", {}, "", {}};
  store_.save(edited);
  EXPECT_EQ(store_.bundle(), edited);  // kept in memory for the run
  EXPECT_EQ(digest(), before);
  EXPECT_EQ(itemCount(), 1);
  EXPECT_TRUE(testenv::readFile(DebugLog::logFile()).contains("webhook_settings_save_failed"));
}

}  // namespace
