// The composition root's capture keys on a private X desktop: the capture shortcut taken by
// another client, and Alt+K handing the PRIMARY selection over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/input/hot_key_modifiers.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/desktop_session.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "shell/app_container.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

class CaptureKeysDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // The container's input layer connects to DISPLAY; the widgets stay offscreen.
    qputenv("DISPLAY", desktop.display().toLocal8Bit());
    ASSERT_TRUE(toasts.drain());
  }
  void TearDown() override { qunsetenv("DISPLAY"); }

  bool logged(const QString& text) {
    QFile file(DebugLog::logFile());
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text);
  }
  void type(const QStringList& arguments) { desktop.run("xdotool", arguments); }

  overlaytest::DesktopSession desktop;
  ToastWatch toasts;
  QTemporaryDir noHelper;
};

}  // namespace

TEST_F(CaptureKeysDesktopTest, ATakenShortcutIsSilentAtStartUpAndToldOnAChange) {
  X11KeyInputLayer other(desktop.display());
  ASSERT_TRUE(other.start());
  ASSERT_EQ(other.grabHotKey(1, 37, HotKeyModifiers::option), 0);
  AppContainer container(noHelper.path());
  QTest::qWait(500);
  EXPECT_TRUE(logged(QStringLiteral("hot_key_refused id=\"1\" status=\"10\"")));
  EXPECT_FALSE(toasts.messages().contains(localized(QStringLiteral("Capture Shortcut Taken"))));
  container.shortcutSettings().setCaptureShortcut(CaptureShortcut::cmdOption);
  container.shortcutSettings().setCaptureShortcut(CaptureShortcut::option);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Capture Shortcut Taken"))));
}

TEST_F(CaptureKeysDesktopTest, AltKHandsTheSelectedTextToTheRuntime) {
  QProcess* xclip = desktop.launch("xclip", {"-quiet", "-selection", "primary", "-i"});
  xclip->write("  hello world\n");
  xclip->closeWriteChannel();
  AppContainer container(noHelper.path());
  QTest::qWait(500);
  type({"key", "alt+k"});
  EXPECT_TRUE(testenv::waitUntil([&] { return logged(QStringLiteral("selection_grabbed chars=\"11\"")); }));
}
