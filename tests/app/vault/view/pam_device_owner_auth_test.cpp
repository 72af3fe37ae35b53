// The real password dialog over real PAM, with a private PAM configuration whose service accepts
// only "correct horse" (a module of the tests', which starts no process): success, a wrong password shown in the dialog,
// Cancel, a denying service, and a main thread that keeps running while PAM is slow.
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/vault/view/main_thread_stall.h"
#include "kit/widgets/password_dialog.h"
#include "support/test_env.h"
#include "vault/view/pam_device_owner_auth.h"

namespace {

const QString kModules = QStringLiteral("/usr/lib/x86_64-linux-gnu/security/");

// A PAM folder with one "ambrel" service; `authLine` is its auth rule.
QString pamFolder(const QString& name, const QString& authLine) {
  const QString folder = testenv::home() + "/pam-" + name;
  QDir().mkpath(folder);
  testenv::writeFile(folder + "/ambrel",
                     (authLine + "\naccount required " + kModules + "pam_permit.so\n").toUtf8());
  return folder;
}

// The service that accepts only "correct horse", after waiting `delay` seconds.
QString checkingFolder(int delay = 0) {
  return pamFolder(QStringLiteral("check-%1").arg(delay),
                   "auth required " + testenv::binary(QStringLiteral("pam_test_password.so")) +
                       QStringLiteral(" delay=%1 [password=correct horse]").arg(delay));
}

struct Attempt {
  std::optional<bool> success;
  std::optional<QString> error;
};

// Starts an authentication and returns the dialog it opened.
PasswordDialog* start(PamDeviceOwnerAuth& auth, Attempt& attempt) {
  auth.authenticate("Vault Unlock Reason", [&attempt](bool success, const std::optional<QString>& error) {
    attempt.success = success;
    attempt.error = error;
  });
  PasswordDialog* dialog = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<PasswordDialog*>(widget); candidate && candidate->isVisible()) dialog = candidate;
  return dialog;
}

void type(PasswordDialog* dialog, const QString& password) {
  QTest::keyClicks(dialog->passwordField(), password);
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
}

TEST(PamDeviceOwnerAuthTest, RightWrongAndCancelledPasswords) {
  PamDeviceOwnerAuth auth(PamPasswordCheck(QStringLiteral("ambrel"), checkingFolder()));
  ASSERT_TRUE(auth.availability().canRun) << auth.availability().error.value_or("").toStdString();

  Attempt right;
  PasswordDialog* dialog = start(auth, right);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
  // Room for the whole title beside the title bar's buttons, so the window manager cuts nothing.
  EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + PasswordDialog::kTitleBarButtons);
  type(dialog, "correct horse");
  ASSERT_TRUE(QTest::qWaitFor([&] { return right.success.has_value(); }, 60000));
  EXPECT_EQ(right.success, true);

  Attempt wrong;
  dialog = start(auth, wrong);
  ASSERT_NE(dialog, nullptr);
  type(dialog, "battery staple");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isChecking(); }, 60000));
  EXPECT_FALSE(wrong.success.has_value()) << "the dialog stays open after one wrong password";
  EXPECT_TRUE(dialog->errorLabel()->isVisible());
  EXPECT_FALSE(dialog->errorLabel()->text().isEmpty());
  EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
  type(dialog, "again wrong");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isChecking(); }, 60000));
  type(dialog, "still wrong");
  ASSERT_TRUE(QTest::qWaitFor([&] { return wrong.success.has_value(); }, 60000));
  EXPECT_EQ(wrong.success, false) << "three tries";
  EXPECT_FALSE(wrong.error.value_or("").isEmpty());

  Attempt cancelled;
  dialog = start(auth, cancelled);
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(cancelled.success, false);
  EXPECT_EQ(cancelled.error, PasswordDialog::cancelText());
}

TEST(PamDeviceOwnerAuthTest, DenyingServiceFails) {
  PamDeviceOwnerAuth auth(PamPasswordCheck(QStringLiteral("ambrel"), pamFolder("deny", "auth required " + kModules + "pam_deny.so")));
  Attempt attempt;
  PasswordDialog* dialog = start(auth, attempt);
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < PasswordDialog::maxTries; ++i) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isChecking(); }, 60000));
    type(dialog, "correct horse");
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return attempt.success.has_value(); }, 60000));
  EXPECT_EQ(attempt.success, false);
}

TEST(PamDeviceOwnerAuthTest, SlowCheckLeavesTheMainThreadFree) {
  const qint64 reference = longestTickGapOver(2000);

  // The check sleeps two seconds: a main thread that waited on it would stall for about as long,
  // far past any gap a loaded machine makes while it only paints and polls.
  constexpr int checkSeconds = 2;
  PamDeviceOwnerAuth auth(PamPasswordCheck(QStringLiteral("ambrel"), checkingFolder(checkSeconds)));
  Attempt attempt;
  PasswordDialog* dialog = start(auth, attempt);
  ASSERT_NE(dialog, nullptr);
  type(dialog, "correct horse");
  EXPECT_TRUE(dialog->isChecking());
  EXPECT_FALSE(dialog->okButton()->isEnabled());
  const qint64 during = longestTickGap([&] { return attempt.success.has_value(); });
  EXPECT_EQ(attempt.success, true);
  ASSERT_GE(during, 0);
  EXPECT_LT(during, checkSeconds * 1000 / 2 + reference) << "idle reference " << reference << " ms";
}

}  // namespace
