// The composition root's capture keys on a private X desktop: the capture shortcut taken by
// another client, Alt+K handing the PRIMARY selection over, and typing it into the floated card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/input/hot_key_modifiers.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/desktop_session.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "card/cockpit_session.h"
#include "card/view/session_float_controller.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_typing.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "platform/terminal/terminal_surface.h"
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
  EXPECT_TRUE(testenv::waitUntil([&] { return logged(QStringLiteral("hot_key_refused id=\"1\" status=\"10\"")); }));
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
  // The container takes its keys as it starts; xclip holds the selection once it can be read.
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.output("xclip", {"-o", "-selection", "primary"}) == "  hello world\n"; }));
  type({"key", "alt+k"});
  EXPECT_TRUE(testenv::waitUntil([&] { return logged(QStringLiteral("selection_grabbed chars=\"11\"")); }));
}

namespace {

QString screenOf(CockpitSession& card) {
  QString text;
  const TerminalSurface& surface = card.terminal()->surface();
  for (int row = 0; row < surface.rows(); ++row) text += surface.rowText(row) + u'\n';
  return text;
}

}  // namespace

// With a card floating, Alt+K types the front application's selection into it, unsent, and a
// selection of spaces alone only gives the float the keyboard; while a reply panel is up the keys
// wait.
TEST_F(CaptureKeysDesktopTest, AltKTypesTheSelectionIntoTheFloatedCard) {
  AppContainer container(noHelper.path());
  CockpitStore& store = container.cockpitOverlay()->store();
  store.births().pickFolder = [](const QString&) { return std::optional<QString>(QDir::homePath()); };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* card = store.registry().sessions().first();
  ASSERT_TRUE(testenv::waitUntil([&] { return store.typing().target(card->id()).has_value(); }));
  container.sessionFloat()->open(card->id());
  ASSERT_TRUE(store.layout().floatedSessionId() == card->id());

  QProcess* xclip = desktop.launch("xclip", {"-quiet", "-selection", "primary", "-i"});
  xclip->write("  ZEBRA 4711\n");
  xclip->closeWriteChannel();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.output("xclip", {"-o", "-selection", "primary"}) == "  ZEBRA 4711\n"; }));
  type({"key", "alt+k"});
  ASSERT_TRUE(testenv::waitUntil([&] { return screenOf(*card).contains(QStringLiteral("ZEBRA 4711")); },
                                 std::chrono::seconds(30)))
      << screenOf(*card).toStdString();
  // Unsent: the shell never ran it as a command.
  QTest::qWait(500);
  EXPECT_FALSE(screenOf(*card).contains(QStringLiteral("not found"))) << screenOf(*card).toStdString();
  EXPECT_FALSE(toasts.messages().contains(localized(QStringLiteral("Channel Unavailable"))));
  container.quit();
}

// A selection of spaces alone types nothing: Alt+K only hands the keyboard back to the float.
TEST_F(CaptureKeysDesktopTest, AltKOverASelectionOfSpacesOnlyFocusesTheFloat) {
  AppContainer container(noHelper.path());
  CockpitStore& store = container.cockpitOverlay()->store();
  store.births().pickFolder = [](const QString&) { return std::optional<QString>(QDir::homePath()); };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* card = store.registry().sessions().first();
  ASSERT_TRUE(testenv::waitUntil([&] { return store.typing().target(card->id()).has_value(); }));
  container.sessionFloat()->open(card->id());
  QWidget* panel = container.sessionFloat()->panel();
  ASSERT_NE(panel, nullptr);
  const auto floatHasFocus = [&] { return QApplication::focusWidget() && panel->isAncestorOf(QApplication::focusWidget()); };

  // Another window of the app takes the keyboard first.
  QLineEdit elsewhere;
  elsewhere.show();
  const auto elsewhereHasFocus = [&] {
    elsewhere.activateWindow();
    elsewhere.setFocus();
    return QApplication::focusWidget() == &elsewhere;
  };
  ASSERT_TRUE(testenv::waitUntil(elsewhereHasFocus, std::chrono::seconds(30)));
  // The shell's prompt is drawn: the screen compared below no longer moves of itself.
  ASSERT_TRUE(testenv::waitUntil([&] {
    const QString shown = screenOf(*card).trimmed();
    return shown.endsWith(u'$') || shown.endsWith(u'#');
  })) << screenOf(*card).toStdString();
  const QString before = screenOf(*card);

  QProcess* xclip = desktop.launch("xclip", {"-quiet", "-selection", "primary", "-i"});
  xclip->write("   \n");
  xclip->closeWriteChannel();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.output("xclip", {"-o", "-selection", "primary"}) == "   \n"; }));
  // The key is given again while a busy machine lets it go by before the grab is in place.
  bool focused = false;
  for (int attempt = 0; attempt < 6 && !focused; ++attempt) {
    type({"key", "alt+k"});
    focused = testenv::waitUntil([&] { return logged(QStringLiteral("selection_blank")) && floatHasFocus(); },
                                 std::chrono::seconds(5));
  }
  EXPECT_TRUE(focused) << "blank selection read: " << logged(QStringLiteral("selection_blank"));
  EXPECT_EQ(screenOf(*card), before) << "nothing was typed";
  container.quit();
}
