// A secret copied by the app on a private X desktop, read back by another X client (xclip): it
// leaves the clipboard once the delay of the setting has passed (set to one second here), and
// only if the clipboard still holds it; what another program or the app copied since stays.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

class SecretClipboardDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "xclip is not installed";
    const QString why = desktop_.start(800, 600);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QSettings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("secretClipboardClearSeconds"), 1);
    client_ = desktop_.launch(testenv::binary(QStringLiteral("secret_clipboard_client")), {});
    ASSERT_TRUE(said("ready")) << client_->readAllStandardError().toStdString();
  }

  // Twice the delay of the setting: a secret copied before this has had its chance to go.
  static constexpr const char* kPastTheDelay = "after 2000";

  // Sends one line to the client and waits for its answer.
  bool ask(const QByteArray& line, const QByteArray& answer) {
    client_->write(line + '\n');
    return said(answer);
  }
  bool said(const QByteArray& answer) {
    return testenv::waitUntil(
        [&] {
          output_ += client_->readAllStandardOutput();
          const qsizetype at = output_.indexOf(answer + '\n');
          if (at < 0) return false;
          output_.remove(0, at + answer.size() + 1);
          return true;
        },
        testenv::kSlowWait);
  }
  QString clipboard(const char* selection = "clipboard") const {
    return desktop_.run(QStringLiteral("xclip"), {"-selection", selection, "-o"});
  }

  overlaytest::DesktopSession desktop_;
  QProcess* client_ = nullptr;
  QByteArray output_;
};

TEST_F(SecretClipboardDesktop, ASecretLeavesTheClipboardOnceTheSettingsDelayHasPassed) {
  ASSERT_TRUE(ask("secret s3cret-1", "copied"));
  QElapsedTimer sinceCopy;
  sinceCopy.start();
  EXPECT_TRUE(testenv::waitUntil([&] { return clipboard() == QStringLiteral("s3cret-1"); }, testenv::kSlowWait));
  EXPECT_TRUE(testenv::waitUntil([&] { return clipboard().isEmpty(); }, testenv::kSlowWait)) << clipboard().toStdString();
  EXPECT_GE(sinceCopy.elapsed(), 900) << "cleared before the delay";
  EXPECT_TRUE(clipboard("primary").isEmpty());
}

TEST_F(SecretClipboardDesktop, WhatWasCopiedSinceStays) {
  // Another program's copy, taken over the secret before its delay ended.
  ASSERT_TRUE(ask("secret s3cret-2", "copied"));
  ASSERT_TRUE(testenv::waitUntil([&] { return clipboard() == QStringLiteral("s3cret-2"); }, testenv::kSlowWait));
  const QString mine = QDir::homePath() + QStringLiteral("/mine.txt");
  ASSERT_TRUE(testenv::writeFile(mine, "from another program"));
  desktop_.run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", mine});
  ASSERT_TRUE(testenv::waitUntil([&] { return clipboard() == QStringLiteral("from another program"); }, testenv::kSlowWait));
  ASSERT_TRUE(ask(kPastTheDelay, "after"));
  EXPECT_EQ(clipboard(), QStringLiteral("from another program"));

  // The app's own plain copy after a secret.
  ASSERT_TRUE(ask("secret s3cret-3", "copied"));
  ASSERT_TRUE(ask("plain plain-text", "copied"));
  ASSERT_TRUE(ask(kPastTheDelay, "after"));
  EXPECT_EQ(clipboard(), QStringLiteral("plain-text"));
}

}  // namespace
