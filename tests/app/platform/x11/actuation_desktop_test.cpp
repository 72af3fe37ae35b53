#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QSettings>
#include <QTest>

#include "actuation/accessibility_permission.h"
#include "actuation/actuation.h"
#include "actuation/global_hot_keys.h"
#include "actuation/hot_key_modifiers.h"
#include "actuation/selection_grabber.h"
#include "overlay/screen/pointer_controller.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The X11 layer's hot keys, synthetic input and PRIMARY read on a private desktop, with a focused
// client that records the keys that reach it.
class ActuationDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    layer = std::make_unique<X11KeyInputLayer>(desktop.display());
    ASSERT_TRUE(layer->start());
    keys.setLayer(layer.get());
    Actuation::setLayer(layer.get());
  }
  void TearDown() override { Actuation::setLayer(nullptr); }

  QProcess* openRecorder(const QString& title) {
    QProcess* recorder = desktop.launch(QStringLiteral(KEY_RECORDER_BIN), {title});
    const QString window = desktop.findWindow(title);
    EXPECT_FALSE(window.isEmpty());
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    return recorder;
  }
  // The hot keys are taken asynchronously: nothing waits for the main thread while xdotool types.
  void type(const QStringList& arguments) {
    desktop.run("xdotool", arguments, 15000);
    QTest::qWait(300);
  }
  static QString pressed(QProcess* recorder) {
    QString text;
    for (const QByteArray& line : recorder->readAllStandardOutput().split('\n'))
      if (line.startsWith("press ")) text += QString::fromUtf8(line.split(' ').value(1));
    return text;
  }
  // Makes xclip own `selection` with these bytes until the session ends.
  void own(const QString& selection, const QByteArray& bytes, const QString& target = QStringLiteral("UTF8_STRING")) {
    QProcess* xclip = desktop.launch("xclip", {"-quiet", "-selection", selection, "-t", target, "-i"});
    xclip->write(bytes);
    xclip->closeWriteChannel();
    QTest::qWait(300);
  }
  SelectionGrabber::Result grab() {
    std::optional<SelectionGrabber::Result> result;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { result = r; });
    EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(5)));
    return result.value_or(SelectionGrabber::Failure::notTrusted);
  }

  overlaytest::DesktopSession desktop;
  std::unique_ptr<X11KeyInputLayer> layer;
  GlobalHotKeys keys;
};

}  // namespace

TEST_F(ActuationDesktopTest, AltLRunsItsActionAndTheFocusedClientGetsNothing) {
  QProcess* recorder = openRecorder(QStringLiteral("key recorder"));
  int fired = 0;
  ASSERT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::option, [&] { ++fired; }));
  type({"key", "alt+l"});
  EXPECT_EQ(fired, 1);
  type({"keydown", "alt+l", "sleep", "1", "keyup", "alt+l"});
  EXPECT_EQ(fired, 2) << "a held key fires once";
  type({"key", "l"});
  EXPECT_EQ(pressed(recorder).remove('-'), QStringLiteral("l"));

  // Re-registered with Command (Ctrl+Shift) and Option: Alt+L is given back.
  ASSERT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::command | HotKeyModifiers::option, [&] { fired += 10; }));
  type({"key", "alt+l"});
  EXPECT_EQ(fired, 2);
  type({"key", "ctrl+shift+alt+l"});
  EXPECT_EQ(fired, 12);
}

TEST_F(ActuationDesktopTest, AKeyAnotherClientHoldsIsRefused) {
  X11KeyInputLayer other(desktop.display());
  ASSERT_TRUE(other.start());
  ASSERT_EQ(other.grabHotKey(1, 37, HotKeyModifiers::option), 0);
  EXPECT_EQ(layer->grabHotKey(1, 37, HotKeyModifiers::option), 10) << "BadAccess";
  EXPECT_FALSE(keys.registerKey(1, 37, HotKeyModifiers::option, [] {}));
  EXPECT_TRUE(keys.registerKey(2, 40, HotKeyModifiers::option, [] {}));
}

TEST_F(ActuationDesktopTest, SelectionGrabReadsPrimaryAndLeavesTheClipboardAlone) {
  own(QStringLiteral("clipboard"), "clipboard text");
  own(QStringLiteral("primary"), "  hello world\n");
  EXPECT_EQ(std::get<QString>(grab()), QStringLiteral("hello world"));
  EXPECT_EQ(desktop.run("xclip", {"-o", "-selection", "clipboard"}), QStringLiteral("clipboard text"));

  own(QStringLiteral("primary"), " \n\t ");
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(grab()), SelectionGrabber::Failure::nothingCopied);
  own(QStringLiteral("primary"), QByteArray(5 << 20, 'x'));
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(grab()), SelectionGrabber::Failure::nothingCopied);
  own(QStringLiteral("primary"), "caf\xe9", QStringLiteral("STRING"));
  EXPECT_EQ(std::get<QString>(grab()), QStringLiteral("café")) << "Latin-1 when no UTF-8 form is offered";
}

TEST_F(ActuationDesktopTest, ClicksWarpAndPressWhereAsked) {
  ASSERT_TRUE(Actuation::isTrusted());
  Actuation::leftClick(QPointF(321, 123));
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop.run("xdotool", {"getmouselocation"}).startsWith(QStringLiteral("x:321 y:123"));
  }));
}

TEST_F(ActuationDesktopTest, AppSwitchChordChangesTheActiveWindow) {
  openRecorder(QStringLiteral("first window"));
  openRecorder(QStringLiteral("second window"));
  const QString before = desktop.run("xdotool", {"getactivewindow"});
  Actuation::appSwitch(false);
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.run("xdotool", {"getactivewindow"}) != before; }));
  // The window manager is not left cycling: a second chord moves on again.
  const QString after = desktop.run("xdotool", {"getactivewindow"});
  Actuation::appSwitch(true);
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.run("xdotool", {"getactivewindow"}) != after; }));
}

TEST_F(ActuationDesktopTest, PromptRecordsTheRequestAndAnswersTheTrustQuery) {
  EXPECT_TRUE(AccessibilityPermission::prompt());
  QSettings settings;
  settings.sync();
  EXPECT_TRUE(settings.value(AccessibilityPermission::kPromptShownKey).toBool());
}

TEST_F(ActuationDesktopTest, CursorModeMovesTheRealPointerWithTheHand) {
  PointerController pointer;
  double now = 10;
  pointer.clock = [&] { return now; };
  pointer.startCursor();
  ASSERT_EQ(pointer.mode(), PointerMode::cursor);
  const QPointF start = pointer.target();
  for (const QPointF& hand : {QPointF(0.5, 0.5), QPointF(0.45, 0.55), QPointF(0.4, 0.6)}) {
    now += 0.05;
    pointer.update(hand, true, false, false);
  }
  EXPECT_NE(pointer.target(), start);
  const QPoint expected = Actuation::rootPixel(pointer.target());
  const QString location = QStringLiteral("x:%1 y:%2").arg(expected.x()).arg(expected.y());
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.run("xdotool", {"getmouselocation"}).startsWith(location); }))
      << desktop.run("xdotool", {"getmouselocation"}).toStdString() << " vs " << location.toStdString();
  pointer.stop();
}

TEST(ActuationWithoutXTestTest, ADisplayWithoutSyntheticInputIsNotTrusted) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess xvfb;
  xvfb.start("Xvfb", {"-displayfd", "1", "-extension", "XTEST", "-nolisten", "tcp", "-noreset"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  ASSERT_TRUE(testenv::waitUntil([&] { return xvfb.canReadLine(); }, std::chrono::seconds(15)));
  const QString display = QLatin1Char(':') + QString::fromUtf8(xvfb.readLine()).trimmed();
  {
    X11KeyInputLayer layer(display);
    EXPECT_FALSE(layer.inputTrusted());
    Actuation::setLayer(&layer);
    EXPECT_FALSE(AccessibilityPermission::prompt());
    EXPECT_TRUE(QSettings().value(AccessibilityPermission::kPromptShownKey).toBool()) << "asked all the same";
    std::optional<SelectionGrabber::Result> result;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { result = r; });
    ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(std::get<SelectionGrabber::Failure>(*result), SelectionGrabber::Failure::notTrusted);
    Actuation::setLayer(nullptr);
  }
  xvfb.terminate();
  xvfb.waitForFinished(3000);
}
