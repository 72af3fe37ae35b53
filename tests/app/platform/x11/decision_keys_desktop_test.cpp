#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "actuation/decision_key_interceptor.h"
#include "layer_settled.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/desktop_session.h"
#include "kit/debug_log.h"
#include "support/test_env.h"

namespace {

// The interceptor on the real X11 layer of a private desktop, a recorder focused, and the
// coordinator's part played by a script: digits 1 to 3 and Escape are taken; 2 and 3 start holds
// ("consume"), a release of 1 within the hold's first 0.45 s asks for a re-type.
class DecisionKeysDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    recorder = desktop.launch(testenv::binary(QStringLiteral("key_recorder")), {},
                              [] {
                                QProcessEnvironment env;
                                env.insert("QT_QPA_PLATFORM", "xcb");
                                return env;
                              }());
    const QString window = desktop.findWindow(QStringLiteral("key recorder"));
    ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    layer = std::make_unique<X11KeyInputLayer>(desktop.display());
    keys = std::make_unique<DecisionKeyInterceptor>(layer.get(), [this] { return seconds.elapsed() / 1000.0; });
    seconds.start();
    keys->wantedKeys = [this] { return wanted; };
    keys->onKey = [this](DecisionKey key) {
      asked.append(key.kind == DecisionKey::Kind::escape ? "escape" : "return");
      return true;
    };
    keys->onDigitDown = [this](int digit) {
      asked.append(QStringLiteral("down %1").arg(digit));
      heldSince = seconds.elapsed();
      return DigitPressOutcome::consume;
    };
    keys->onDigitUp = [this](int digit, double) {
      asked.append(QStringLiteral("up %1").arg(digit));
      return digit == 1 && seconds.elapsed() - heldSince < 450;
    };
    keys->onCockpitShortcut = [this] { ++cockpit; };
    wanted.escape = true;
    wanted.digits = {1, 2, 3};
    keys->start();
    ASSERT_TRUE(keys->isRunning());
    ASSERT_TRUE(settle());  // the grabs are in place
  }

  // True once `of` (the fixture's layer by default) has carried out every request made so far.
  bool settle(X11KeyInputLayer* of = nullptr) { return layerSettled(of ? *of : *layer); }

  // Runs xdotool with these arguments while the main thread keeps answering.
  void type(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.setProcessEnvironment(desktop.environment());
    xdotool.start("xdotool", arguments);
    ASSERT_TRUE(testenv::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, std::chrono::seconds(15)));
    // xdotool syncs with the server before it ends: its keys are already on their way to us.
    ASSERT_TRUE(settle());
  }
  // The texts of the presses the recorder got since the last call; with `enough`, once they
  // satisfy it (a busy recorder reports late), else at once.
  QString received(const std::function<bool(const QString&)>& enough = {}) {
    QString text;
    testenv::waitUntil([&] {
      unread += recorder->readAllStandardOutput();
      const qsizetype end = unread.lastIndexOf('\n') + 1;  // whole lines only
      for (const QByteArray& line : unread.left(end).split('\n'))
        if (line.startsWith("press ")) text += QString::fromUtf8(line.split(' ').value(1));
      unread.remove(0, end);
      return !enough || enough(text);
    }, testenv::kSlowWait);
    return text;
  }
  // The texts of the presses the recorder got since the last call and before a "z" typed now:
  // the server hands the recorder its keys in order, and a re-type the layer still owed went out
  // before the second settle's answer, so whatever would reach it has then reached it.
  QString receivedBeforeMarker() {
    settle();
    type({"key", "z"});
    const QString text = received([](const QString& sofar) { return sofar.contains('z'); });
    EXPECT_TRUE(text.endsWith('z')) << "the marker came last: " << text.toStdString();
    return text.left(text.indexOf('z'));
  }
  // What the interceptor asked, once it asked at least `count` times (the main thread may run late).
  QStringList askedAtLeast(qsizetype count) {
    testenv::waitUntil([&] { return asked.size() >= count; }, testenv::kSlowWait);
    return asked;
  }
  static std::function<bool(const QString&)> atLeast(qsizetype presses) {
    return [presses](const QString& text) { return text.size() >= presses; };
  }

  overlaytest::DesktopSession desktop;
  QProcess* recorder = nullptr;
  std::unique_ptr<X11KeyInputLayer> layer;
  std::unique_ptr<DecisionKeyInterceptor> keys;
  QElapsedTimer seconds;
  qint64 heldSince = 0;
  KeyGrabSet wanted;
  QStringList asked;
  int cockpit = 0;
  QByteArray unread;  // recorder output after the last whole line
};

}  // namespace

TEST_F(DecisionKeysDesktopTest, HeldDigitIsSwallowedWhileOtherKeysStillReachTheFocusedClient) {
  type({"keydown", "2", "sleep", "0.6", "key", "a", "sleep", "0.3", "keyup", "2"});
  EXPECT_EQ(received(atLeast(1)), "a");
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
  EXPECT_TRUE(keys->heldDigits().isEmpty());
}

// The main thread answers a held digit late (within the layer's deadline, so the press is still
// taken): the keys typed while it waited reach the focused client, in order, and the digit not.
TEST_F(DecisionKeysDesktopTest, KeysTypedWhileAHeldDigitWaitsForItsAnswerReachTheFocusedClient) {
  layer->blockMainThreadOnceForTests(120);
  type({"keydown", "2", "key", "a", "b", "sleep", "0.4", "keyup", "2"});
  EXPECT_EQ(received(atLeast(2)), "ab");
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST_F(DecisionKeysDesktopTest, TapIsRetypedOnceAndALongerPressTypesNothing) {
  type({"key", "1"});
  EXPECT_EQ(received(atLeast(1)), "1");
  type({"keydown", "3", "sleep", "1", "keyup", "3"});
  EXPECT_EQ(receivedBeforeMarker(), "");
  EXPECT_EQ(askedAtLeast(4), (QStringList{"down 1", "up 1", "down 3", "up 3"}));
}

TEST_F(DecisionKeysDesktopTest, ModifiedKeysAndKeysNotTakenPassUnasked) {
  type({"key", "shift+2", "ctrl+1", "alt+Escape", "5", "Return"});
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
  EXPECT_TRUE(received([](const QString& text) { return text.contains("5"); }).contains("5"));
  type({"key", "Escape"});
  EXPECT_EQ(askedAtLeast(1), QStringList{"escape"});
}

TEST_F(DecisionKeysDesktopTest, KeysNoSurfaceWantsAreGivenBack) {
  wanted = {};
  keys->refreshGrabs();
  ASSERT_TRUE(settle());
  type({"key", "2", "Escape"});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(received(atLeast(1)).startsWith("2"));
}

TEST_F(DecisionKeysDesktopTest, BusyMainThreadNeverFreezesTheKeyboard) {
  constexpr qint64 kBlockMs = 2000;
  layer->blockMainThreadOnceForTests(kBlockMs);
  // The main thread's own ticks tell when it woke: the first one after the long gap.
  QList<qint64> ticks;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.append(QDateTime::currentMSecsSinceEpoch()); });
  // The start counts as a tick: on a busy machine the block may begin before the first one.
  ticks.append(QDateTime::currentMSecsSinceEpoch());
  ticker.start(10);
  QProcess xdotool;
  xdotool.setProcessEnvironment(desktop.environment());
  xdotool.start("xdotool", {"key", "1", "a", "b"});
  ASSERT_TRUE(testenv::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, testenv::kSlowWait));
  QString text;
  qint64 last = 0;
  QByteArray output;
  ASSERT_TRUE(testenv::waitUntil([&] {
    output += recorder->readAllStandardOutput();
    return output.count("press ") >= 3;
  }, testenv::kSlowWait)) << output.toStdString();
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith("press ")) {
      text += QString::fromUtf8(line.split(' ').value(1));
      last = line.split(' ').value(2).toLongLong();
    }
  EXPECT_EQ(text, "1ab");
  qint64 gap = 0, woke = 0;
  for (qsizetype i = 1; i < ticks.size(); ++i)
    if (ticks[i] - ticks[i - 1] > gap) {
      gap = ticks[i] - ticks[i - 1];
      woke = ticks[i];
    }
  EXPECT_GE(gap, kBlockMs - 20) << "the main thread was held";
  EXPECT_LT(last, woke) << "let through before the main thread woke up";
  // Once the main thread answers again, the keys are taken again.
  asked.clear();
  type({"keydown", "2", "sleep", "0.3", "keyup", "2"});
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST_F(DecisionKeysDesktopTest, RepeatsOfAHeldDigitStaySwallowedWhileTheMainThreadIsBusy) {
  QProcess xdotool;
  xdotool.setProcessEnvironment(desktop.environment());
  xdotool.start("xdotool", {"keydown", "2", "sleep", "1.6", "keyup", "2"});
  ASSERT_TRUE(testenv::waitUntil([&] { return asked.contains("down 2"); }, testenv::kSlowWait));
  // The key repeats from 0.66 s on while the main thread answers nothing for 1.5 s.
  layer->blockMainThreadOnceForTests(1500);
  ASSERT_TRUE(testenv::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, std::chrono::seconds(15)));
  ASSERT_TRUE(settle());
  EXPECT_EQ(receivedBeforeMarker(), "");
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST_F(DecisionKeysDesktopTest, BothCtrlKeysToggleTheCockpitAndAKeyBetweenSpoilsIt) {
  type({"keydown", "Control_L", "sleep", "0.5", "keydown", "Control_R", "keyup", "Control_R", "keyup", "Control_L"});
  EXPECT_EQ(cockpit, 1);
  type({"keydown", "Control_L", "key", "c", "keydown", "Control_R", "keyup", "Control_R", "keyup", "Control_L"});
  EXPECT_EQ(cockpit, 1);
}

TEST_F(DecisionKeysDesktopTest, OneCtrlTappedTwiceTogglesOnlyWithinItsTimings) {
  keys->cockpitShortcut = CockpitShortcut::commandTwice;
  struct Case {
    const char* name;
    QStringList keys;
    int calls;
  };
  const Case cases[] = {
      {"releases 0.41 s apart", {"key", "Control_L", "sleep", "0.41", "key", "Control_L"}, 0},
      {"a third tap within 0.4 s of the second",
       {"key", "Control_L", "sleep", "0.41", "key", "Control_L", "sleep", "0.2", "key", "Control_L"}, 1},
      {"the second tap held 0.36 s",
       {"key", "Control_L", "sleep", "0.1", "keydown", "Control_L", "sleep", "0.36", "keyup", "Control_L"}, 0},
      {"a key typed between the taps", {"key", "Control_L", "key", "c", "key", "Control_L"}, 0},
  };
  for (const Case& c : cases) {
    cockpit = 0;
    type(c.keys);
    EXPECT_EQ(cockpit, c.calls) << c.name;
    QTest::qWait(500);  // the next case starts a pair of its own
  }
}

TEST_F(DecisionKeysDesktopTest, F4IsTakenWholeWhileItIsTheShortcutAndTypedWhenOff) {
  keys->cockpitShortcut = CockpitShortcut::functionF4;
  keys->refreshGrabs();
  ASSERT_TRUE(settle());
  // Held a second, F4 repeats: neither its press, its repeats nor its release reach the client.
  type({"keydown", "F4", "sleep", "1", "keyup", "F4", "key", "shift+F4"});
  EXPECT_EQ(cockpit, 1);
  // The recorder reports late on a busy machine; Shift's release comes last of what reaches it.
  QByteArray lines;
  testenv::waitUntil([&] {
    lines += recorder->readAllStandardOutput();
    return lines.count("release -") >= 2;
  }, testenv::kSlowWait);
  EXPECT_EQ(lines.count("press -"), 2) << lines.toStdString();  // Shift and its F4 only
  EXPECT_EQ(lines.count("release -"), 2) << lines.toStdString();

  keys->cockpitShortcut = CockpitShortcut::off;
  keys->refreshGrabs();
  ASSERT_TRUE(settle());
  type({"key", "F4"});
  lines.clear();
  testenv::waitUntil([&] {
    lines += recorder->readAllStandardOutput();
    return lines.count("release -") >= 1;
  }, testenv::kSlowWait);
  EXPECT_EQ(lines.count("press -"), 1) << lines.toStdString();
  EXPECT_EQ(cockpit, 1);
  type({"keydown", "2", "sleep", "0.3", "keyup", "2"});
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST_F(DecisionKeysDesktopTest, AKeyAnotherClientHoldsIsSkippedAndTheOthersAreStillTaken) {
  // Another client takes Escape, and 1 to 3, first: this one gets BadAccess for them.
  X11KeyInputLayer other(desktop.display());
  ASSERT_TRUE(other.start());
  wanted = {};
  keys->refreshGrabs();
  ASSERT_TRUE(settle());
  KeyGrabSet theirs;
  theirs.escape = true;
  theirs.digits = {1};
  other.setGrabs(theirs);
  ASSERT_TRUE(settle(&other));
  wanted.escape = true;
  wanted.digits = {1, 2};
  keys->refreshGrabs();
  ASSERT_TRUE(settle());  // its grabs, and the diagnostics of those it could not take, are done
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Escape, the top-row 1 and the keypad 1: one diagnostic each.
  EXPECT_EQ(log.readAll().count("decision_key_taken_elsewhere"), 3);
  type({"keydown", "2", "sleep", "0.3", "keyup", "2"});
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST_F(DecisionKeysDesktopTest, LayoutChangeRetakesTheDigitsOfTheNewFirstLevel) {
  desktop.run("setxkbmap", {"fr"});
  // setxkbmap syncs before it ends: the layer reads the new keymap, and retakes its keys, before
  // it answers a request made now.
  ASSERT_TRUE(settle());
  type({"key", "2"});  // the top row types "é" here: no decision digit
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
  desktop.run("xdotool", {"key", "Num_Lock"});
  type({"keydown", "KP_2", "sleep", "0.3", "keyup", "KP_2"});
  EXPECT_EQ(askedAtLeast(2), (QStringList{"down 2", "up 2"}));
}

TEST(X11KeyInputLayer, WithoutAServerItIsNotTrustedAndDoesNotStart) {
  X11KeyInputLayer layer(QStringLiteral(":4242"));
  EXPECT_FALSE(layer.isTrusted());
  EXPECT_FALSE(layer.start());
}

TEST(X11KeyInputLayer, AServerWithoutXTestIsNotTrusted) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess xvfb;
  xvfb.start("Xvfb", {"-displayfd", "1", "-extension", "XTEST", "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  ASSERT_TRUE(testenv::waitUntil([&] { return xvfb.canReadLine(); }, std::chrono::seconds(15)));
  X11KeyInputLayer layer(QLatin1Char(':') + QString::fromUtf8(xvfb.readLine()).trimmed());
  EXPECT_FALSE(layer.isTrusted());
  EXPECT_FALSE(layer.start());
  xvfb.terminate();
  xvfb.waitForFinished(5000);
}

TEST(X11KeyInputLayer, InterceptorStartsOnAServerThatComesUpLater) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  int number = 240;
  while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && number < 300) ++number;
  const QString display = QStringLiteral(":%1").arg(number);
  X11KeyInputLayer layer(display);
  DecisionKeyInterceptor keys(&layer, [] { return 0.0; });
  keys.start();
  EXPECT_FALSE(keys.isRunning());
  EXPECT_TRUE(keys.isRetrying());
  QTest::qWait(2000);
  QProcess xvfb;
  xvfb.start("Xvfb", {display, "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  EXPECT_TRUE(testenv::waitUntil([&] { return keys.isRunning(); }, testenv::kSlowWait));
  xvfb.terminate();
  xvfb.waitForFinished(5000);
}

TEST_F(DecisionKeysDesktopTest, CtrlTapsAreTimedByTheServerEvenWhenTheMainThreadStalls) {
  keys->cockpitShortcut = CockpitShortcut::commandTwice;
  struct Case {
    const char* name;
    const char* gap;  // between the two taps
    int calls;
  };
  // The stall holds back the first tap's delivery past the second: by the main thread's own clock
  // the two would look 0.05 s apart.
  for (const Case& c : {Case{"0.45 s apart", "0.45", 0}, Case{"0.2 s apart", "0.2", 1}}) {
    SCOPED_TRACE(c.name);
    cockpit = 0;
    layer->blockMainThreadOnceForTests(500);
    type({"key", "Control_L", "sleep", c.gap, "key", "Control_L"});
    testenv::waitUntil([&] { return cockpit >= c.calls; }, testenv::kSlowWait);
    EXPECT_EQ(cockpit, c.calls);
    QTest::qWait(500);  // the next case's first tap pairs with none of these
  }
}

TEST_F(DecisionKeysDesktopTest, AHeldEscapeAnswersOnceThroughTheServersAutoRepeat) {
  desktop.run("xset", {"r", "on"});
  type({"keydown", "Escape", "sleep", "1", "keyup", "Escape"});
  EXPECT_EQ(askedAtLeast(1), QStringList{"escape"}) << "the repeats never ask";
  EXPECT_EQ(receivedBeforeMarker(), "") << "the swallowed press's repeats are swallowed too";
  type({"key", "Escape"});
  EXPECT_EQ(askedAtLeast(2), (QStringList{"escape", "escape"})) << "a new press asks again";
}

TEST_F(DecisionKeysDesktopTest, FirstLevelTextFollowsTheLayout) {
  // X keycodes of the evdev layouts: 19 the key of 0, 20 the one right of it, 21 the next, 48 the
  // apostrophe key.
  ASSERT_TRUE(testenv::waitUntil([&] { return layer->firstLevelText(19).has_value(); }));
  EXPECT_EQ(layer->firstLevelText(19), QStringLiteral("0"));
  EXPECT_EQ(layer->firstLevelText(21), QStringLiteral("="));
  EXPECT_EQ(layer->firstLevelText(20), QStringLiteral("-"));
  EXPECT_EQ(layer->firstLevelText(48), QStringLiteral("'"));
  EXPECT_EQ(layer->firstLevelText(36), QString()) << "Return types no text here";
  EXPECT_EQ(layer->firstLevelText(-1), QString());
  EXPECT_EQ(layer->firstLevelText(4000), QString());
  desktop.run("setxkbmap", {"de"});
  EXPECT_TRUE(testenv::waitUntil([&] { return layer->firstLevelText(20) == QString::fromUtf8("ß"); }))
      << layer->firstLevelText(20).value_or("none").toStdString();
  EXPECT_EQ(layer->firstLevelText(19), QStringLiteral("0")) << "Ctrl+Shift+0 still reads 0 on this layout";
}
