// The unlock window over a scripted authenticator and a hand-moved clock: one prompt per 300 s,
// the edge at exactly the end, a second caller refused while a prompt is up, errors kept and
// cleared.
#include <QTimeZone>
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/env_vault_unlock.h"

namespace {

class ScriptedAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return next; }
  void authenticate(const QString& reason, Completion done) override {
    ++prompts;
    lastReason = reason;
    pending = std::move(done);
  }
  void answer(bool success, std::optional<QString> error = std::nullopt) {
    auto done = std::move(pending);
    pending = nullptr;
    done(success, error);
  }

  Availability next{true, std::nullopt};
  Completion pending;
  int prompts = 0;
  QString lastReason;
};

class EnvVaultUnlockTest : public ::testing::Test {
 protected:
  QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
  ScriptedAuth auth;
  EnvVaultUnlock unlock{auth, [this] { return now; }};

  // The outcome of one call, or none while it waits for the prompt.
  std::optional<bool> call() {
    result.reset();
    unlock.unlock([this](bool ok) { result = ok; });
    return result;
  }
  bool succeedOnce() {
    call();
    auth.answer(true);
    return result.value_or(false);
  }
  std::optional<bool> result;
};

TEST_F(EnvVaultUnlockTest, OnePromptPerWindowMeasuredFromTheSuccess) {
  EXPECT_EQ(call(), std::nullopt) << "locked: a prompt";
  EXPECT_EQ(auth.lastReason, localized("Vault Unlock Reason"));
  auth.answer(true);
  EXPECT_EQ(result, true);
  EXPECT_EQ(unlock.unlockedUntil(), now.addSecs(300));
  const QDateTime until = *unlock.unlockedUntil();

  now = now.addSecs(299);
  EXPECT_EQ(call(), true);
  EXPECT_EQ(auth.prompts, 1);
  EXPECT_EQ(unlock.unlockedUntil(), until) << "use never extends the window";

  now = until;
  EXPECT_EQ(call(), std::nullopt) << "the window's end itself counts as locked";
  EXPECT_EQ(auth.prompts, 2);
  auth.answer(true);

  now = now.addSecs(301);
  EXPECT_EQ(call(), std::nullopt) << "301 s after the success";
  EXPECT_EQ(auth.prompts, 3);
}

TEST_F(EnvVaultUnlockTest, SecondCallWhilePromptingIsRefusedQuietly) {
  unlock.setLastError(QString("earlier"));
  EXPECT_EQ(call(), std::nullopt);
  EXPECT_EQ(call(), false);
  EXPECT_EQ(auth.prompts, 1);
  EXPECT_EQ(unlock.lastError(), "earlier");
  auth.answer(true);
  EXPECT_EQ(unlock.lastError(), std::nullopt) << "a success clears the earlier error";
}

TEST_F(EnvVaultUnlockTest, FailuresKeepTheWindowClosed) {
  call();
  auth.answer(false, QString("Authentication was cancelled."));
  EXPECT_EQ(result, false);
  EXPECT_EQ(unlock.unlockedUntil(), std::nullopt);
  EXPECT_EQ(unlock.lastError(), "Authentication was cancelled.");

  auth.next = {false, std::nullopt};
  EXPECT_EQ(call(), false);
  EXPECT_EQ(unlock.lastError(), localized("Vault Unlock Unavailable"));
  auth.next = {false, QString("no screen")};
  EXPECT_EQ(call(), false);
  EXPECT_EQ(unlock.lastError(), "no screen");
  EXPECT_EQ(auth.prompts, 1) << "an attempt that cannot run shows no prompt";

  auth.next = {true, std::nullopt};
  EXPECT_EQ(call(), std::nullopt) << "not stuck in the authenticating state";
}

TEST_F(EnvVaultUnlockTest, LockingFromOutsideMakesTheNextCallPrompt) {
  ASSERT_TRUE(succeedOnce());
  unlock.setLastError(QString("x"));
  unlock.lock();
  EXPECT_EQ(unlock.unlockedUntil(), std::nullopt);
  EXPECT_EQ(unlock.lastError(), std::nullopt);
  EXPECT_EQ(call(), std::nullopt);
  EXPECT_EQ(auth.prompts, 2);
}

}  // namespace
