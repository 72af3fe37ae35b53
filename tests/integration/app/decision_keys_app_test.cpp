// The decision keys as a user meets them: the real ambrel on a private X desktop with openbox, the
// real pawlet holding a Bash permission request on the app's hook socket, a focused client that
// records every key reaching it, and xdotool as the user's hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <memory>
#include <vector>

#include "support/key_grab_probe.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

// The sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kAppStart = std::chrono::seconds(60);
constexpr xcb_keysym_t kKeysymOne = '1';
// The digit polled to see that the app holds the decision keys: one the tests never type, so that
// a poll racing the app's own grab can cost nothing but that key.
constexpr xcb_keysym_t kKeysymFour = '4';
// Where the prompt's close button sits, from the panel's top right corner.
constexpr int kCloseButtonRightInset = 23;
constexpr int kCloseButtonTopInset = 20;

class DecisionKeysWithApp : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop.start();
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    // A tray host, as a desktop has: without one the app opens its menu as a window.
    desktop.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                              "--height", "32", "--SetDockType", "true", "--expand", "true"});
    recorder = desktop.launch(testenv::binary(QStringLiteral("key_recorder")), {});
    recorderWindow = desktop.findWindow(QStringLiteral("key recorder"));
    ASSERT_FALSE(recorderWindow.isEmpty());
    probe = std::make_unique<keyprobe::KeyGrabProbe>(desktop.display());
    ASSERT_TRUE(probe->connected());
    QDir().mkpath(QDir::homePath() + QStringLiteral("/projects/demo"));
    app = std::make_unique<QProcess>();
    app->setProcessEnvironment(environment());
    app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app->start(testenv::binary(QStringLiteral("ambrel")), {});
    ASSERT_TRUE(app->waitForStarted(30000));
    ASSERT_TRUE(testenv::waitUntil([] { return debugLog().contains(" key_input_started"); }, kAppStart))
        << debugLog().toStdString();
    ASSERT_TRUE(testenv::waitUntil([] { return debugLog().contains(" tray_shown"); }, kAppStart))
        << debugLog().toStdString();
    desktop.run("xdotool", {"windowactivate", "--sync", recorderWindow});
  }

  void TearDown() override {
    for (auto& pawlet : pawlets) pawlet->kill(), pawlet->waitForFinished(5000);
    if (app && app->state() != QProcess::NotRunning) {
      app->terminate();
      if (!app->waitForFinished(10000)) app->kill();
      app->waitForFinished(5000);
    }
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    return env;
  }
  static QString debugLog() {
    return QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log")));
  }

  // pawlet holding a Bash permission request for `command`, once the prompt shows it and the app
  // holds the decision keys.
  QProcess* askPermission(const QString& command) {
    QJsonObject event = QJsonDocument::fromJson(testenv::readFile(
        testenv::source(QStringLiteral("tests/helpers/pawlet/fixtures/permission_request_bash.json")))).object();
    event[QStringLiteral("cwd")] = QDir::homePath() + QStringLiteral("/projects/demo");
    QJsonObject input = event[QStringLiteral("tool_input")].toObject();
    input[QStringLiteral("command")] = command;
    event[QStringLiteral("tool_input")] = input;
    auto pawlet = std::make_unique<QProcess>();
    pawlet->setProcessEnvironment(environment());
    pawlet->start(testenv::binary(QStringLiteral("pawlet")), {});
    pawlet->write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    pawlet->closeWriteChannel();
    pawlets.push_back(std::move(pawlet));
    // The prompt slides in without taking the focus. Only once the app says it holds the decision
    // keys (its last word on them names some) is it asked whether it holds them: a probe racing its grabs would take a key
    // from it.
    const QString prompt = desktop.findWindow(QStringLiteral("Ambrel Decision"), 60000);
    EXPECT_FALSE(prompt.isEmpty()) << "no prompt";
    // It has settled once two looks a moment apart find it in the same place.
    std::optional<QRect> last;
    EXPECT_TRUE(testenv::waitUntil([&] {
      const std::optional<QRect> now = desktop.geometry(prompt);
      const bool same = now && last && *now == *last;
      last = now;
      if (!same) QTest::qWait(250);
      return same;
    }, testenv::kSlowWait)) << "the prompt keeps moving";
    EXPECT_TRUE(testenv::waitUntil([&] {
      QStringList taken;
      for (const QString& line : debugLog().split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral(" decision_keys_taken count="))) taken << line;
      return !taken.isEmpty() && !taken.last().contains(QStringLiteral("count=\"0\""));
    }, kAppStart)) << "the app took no decision keys";
    EXPECT_FALSE(probe->canGrab(kKeysymFour)) << "the app does not hold the digits";
    EXPECT_EQ(desktop.focusedWindow(), recorderWindow);
    return pawlets.back().get();
  }
  // The JSON pawlet printed for the agent once it ended (null when it is still waiting).
  static QJsonObject answerOf(QProcess* pawlet, int waitMs = 60000) {
    if (pawlet->state() != QProcess::NotRunning && !pawlet->waitForFinished(waitMs)) return {};
    return QJsonDocument::fromJson(pawlet->readAllStandardOutput()).object();
  }
  static QJsonObject decisionOf(const QJsonObject& output) {
    return output[QStringLiteral("hookSpecificOutput")].toObject()[QStringLiteral("decision")].toObject();
  }

  // xdotool, to its end.
  void type(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.setProcessEnvironment(desktop.environment());
    xdotool.start("xdotool", arguments);
    ASSERT_TRUE(testenv::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    QTest::qWait(400);
  }
  // Holds `key` down (after `meanwhile`, typed with it held) until pawlet has its answer, then lets
  // it go: the hold completes on the app's own clock however late a busy machine runs it.
  QJsonObject holdUntilAnswered(const QString& key, QProcess* pawlet, const QStringList& meanwhile = {}) {
    type(QStringList{"keydown", key} + meanwhile);
    const QJsonObject answer = answerOf(pawlet);
    type({"keyup", key});
    return answer;
  }
  // What the recorder's presses typed since the last call ("-" for a key that types nothing). A
  // "z", which the app never takes, is typed after them and waited for: the recorder gets its keys
  // in order, so everything typed before the mark has arrived by then. A tap the app types back
  // itself once it ends is no such key: the mark could overtake it, so its text, `due`, is
  // waited for first.
  QString received(const QString& due = {}) {
    QString text;
    const auto read = [&] {
      recorderOutput_ += recorder->readAllStandardOutput();
      const qsizetype end = recorderOutput_.lastIndexOf('\n');
      if (end < 0) return;
      for (const QByteArray& line : recorderOutput_.left(end).split('\n'))
        if (line.startsWith("press ")) text += QString::fromUtf8(line.split(' ').value(1));
      recorderOutput_.remove(0, end + 1);
    };
    if (!due.isEmpty()) testenv::waitUntil([&] { return read(), text.contains(due); }, testenv::kSlowWait);
    type({"key", "z"});
    testenv::waitUntil([&] { return read(), text.endsWith(QLatin1Char('z')); }, testenv::kSlowWait);
    EXPECT_TRUE(text.endsWith(QLatin1Char('z'))) << "the mark did not arrive: " << text.toStdString();
    if (text.endsWith(QLatin1Char('z'))) text.chop(1);
    return text;
  }

  DesktopSession desktop;
  QProcess* recorder = nullptr;
  QString recorderWindow;
  std::unique_ptr<keyprobe::KeyGrabProbe> probe;
  std::unique_ptr<QProcess> app;
  std::vector<std::unique_ptr<QProcess>> pawlets;
  QByteArray recorderOutput_;  // a line the recorder has not ended yet
};

TEST_F(DecisionKeysWithApp, HoldingTwoAllowsAlwaysAndKeysTypedMeanwhileStillArrive) {
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  const QJsonObject decision = decisionOf(holdUntilAnswered("2", pawlet, {"sleep", "0.8", "key", "a"}));
  EXPECT_EQ(decision[QStringLiteral("behavior")].toString(), QStringLiteral("allow"));
  EXPECT_FALSE(decision[QStringLiteral("updatedPermissions")].toArray().isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(received(), QStringLiteral("a"));
}

TEST_F(DecisionKeysWithApp, TapsTypeTheirDigitALongerPressNothingAndTheRequestStaysOpen) {
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  type({"key", "1"});
  EXPECT_EQ(received(QStringLiteral("1")), QStringLiteral("1"));
  QTest::qWait(3000);
  EXPECT_EQ(pawlet->state(), QProcess::Running);
  type({"keydown", "3", "sleep", "1", "keyup", "3"});
  EXPECT_EQ(received(), QString());
  type({"key", "5"});  // the permission menu has four rows: not taken at all
  EXPECT_EQ(received(), QStringLiteral("5"));
  QTest::qWait(500);
  EXPECT_EQ(pawlet->state(), QProcess::Running);
}

TEST_F(DecisionKeysWithApp, ModifiedKeysPassAndAReleaseUnderShiftStillEndsTheHold) {
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  type({"key", "shift+2", "ctrl+1", "alt+Return"});
  // Shift, @, Ctrl, its 1, Alt, its Return: all six presses reached the recorder.
  const QString text = received();
  EXPECT_TRUE(text.contains(QLatin1Char('@'))) << text.toStdString();
  EXPECT_EQ(text.count(QLatin1Char('-')) + text.count(QLatin1Char('@')) + text.count(QLatin1Char('1')) +
                text.count(QLatin1Char('\r')),
            6)
      << text.toStdString();
  type({"keydown", "2", "sleep", "0.6", "keydown", "shift", "keyup", "2", "keyup", "shift"});
  QTest::qWait(2500);
  EXPECT_EQ(pawlet->state(), QProcess::Running) << "the hold answered after its key was let go";
}

TEST_F(DecisionKeysWithApp, AnAllowTheDenylistBlocksIsUsedUpWithoutAnAnswer) {
  QProcess* pawlet = askPermission(QStringLiteral("sudo make install"));
  type({"keydown", "1", "sleep", "2.1", "keyup", "1"});
  QTest::qWait(1000);
  EXPECT_EQ(pawlet->state(), QProcess::Running);
  EXPECT_EQ(received(), QString());
  EXPECT_FALSE(debugLog().contains(" hook_answer")) << debugLog().toStdString();
}

TEST_F(DecisionKeysWithApp, EscapePassesTheRequestAndWithThePromptClosedReachesTheApp) {
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  type({"key", "Escape"});
  const QJsonObject decision = decisionOf(answerOf(pawlet));
  EXPECT_EQ(decision[QStringLiteral("behavior")].toString(), QStringLiteral("deny"));
  EXPECT_TRUE(decision[QStringLiteral("interrupt")].toBool());
  EXPECT_EQ(received(), QString());

  // The user closes the prompt with its close button (the top right corner of its header).
  QProcess* second = askPermission(QStringLiteral("make test"));
  const QString prompt = desktop.findWindow(QStringLiteral("Ambrel Decision"));
  ASSERT_FALSE(prompt.isEmpty());
  // The prompt slides in: on a busy machine a click at where it lay may come before it stopped,
  // so the button is clicked again where the prompt lies now, as a person would.
  ASSERT_TRUE(testenv::waitUntil([&] {
    const std::optional<QRect> frame = desktop.geometry(prompt);
    if (!frame) return false;
    desktop.click(frame->right() - kCloseButtonRightInset, frame->top() + kCloseButtonTopInset);
    return testenv::waitUntil([&] { return probe->canGrab(kKeysymFour); }, std::chrono::seconds(5));
  }, testenv::kSlowWait)) << "the prompt did not close";
  desktop.run("xdotool", {"windowactivate", "--sync", recorderWindow});
  type({"key", "Escape"});
  EXPECT_EQ(received(), QStringLiteral("\x1b"));
  EXPECT_EQ(second->state(), QProcess::Running);
}

TEST_F(DecisionKeysWithApp, AHeldEscapePassesOnlyTheFrontRequestThroughTheServersAutoRepeat) {
  QProcess* first = askPermission(QStringLiteral("make deploy"));
  QProcess* second = askPermission(QStringLiteral("make test"));
  // A second of the X server's auto-repeat: the repeats never answer the next request.
  type({"keydown", "Escape", "sleep", "1", "keyup", "Escape"});
  EXPECT_EQ(decisionOf(answerOf(first))[QStringLiteral("behavior")].toString(), QStringLiteral("deny"));
  QTest::qWait(1000);
  EXPECT_EQ(second->state(), QProcess::Running) << debugLog().toStdString();
  EXPECT_FALSE(desktop.findWindow(QStringLiteral("Ambrel Decision"), 10000).isEmpty()) << "the second still shows";
  EXPECT_EQ(received(), QString()) << "the swallowed press's repeats are swallowed too";
  // A new press passes the second.
  type({"key", "Escape"});
  EXPECT_TRUE(decisionOf(answerOf(second))[QStringLiteral("interrupt")].toBool());
}

TEST_F(DecisionKeysWithApp, AnotherClientCanTakeADigitOnlyWhileNoDecisionShows) {
  EXPECT_TRUE(probe->canGrab(kKeysymOne));
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  EXPECT_FALSE(probe->canGrab(kKeysymOne));
  EXPECT_EQ(decisionOf(holdUntilAnswered("3", pawlet))[QStringLiteral("behavior")].toString(), QStringLiteral("deny"))
      << debugLog().toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return probe->canGrab(kKeysymOne); }, testenv::kSlowWait));
}

TEST_F(DecisionKeysWithApp, AfterALayoutChangeTheTopRowStartsNoHoldButTheKeypadDoes) {
  QProcess* pawlet = askPermission(QStringLiteral("make deploy"));
  // The app takes its keys again under the new layout, fewer of them: the top row holds no digit.
  const auto taken = [] { return debuglog::events(QStringLiteral("decision_keys_taken")); };
  const auto count = [](const QString& line) { return debuglog::field(line, QStringLiteral("count")).toInt(); };
  const QStringList takenBefore = taken();
  ASSERT_FALSE(takenBefore.isEmpty());
  desktop.run("setxkbmap", {"fr"});
  EXPECT_TRUE(testenv::waitUntil([&] {
    const QStringList now = taken();
    return now.size() > takenBefore.size() && count(now.last()) > 0 && count(now.last()) < count(takenBefore.last());
  }, testenv::kSlowWait)) << debugLog().toStdString();
  // The top row's second key types "é" here, a digit only with Shift.
  type({"keydown", "eacute", "sleep", "2.1", "keyup", "eacute"});
  QTest::qWait(500);
  EXPECT_EQ(pawlet->state(), QProcess::Running);
  const QString typed = received();  // the key and its repeats, all of them the application's
  EXPECT_FALSE(typed.isEmpty());
  EXPECT_EQ(typed, QString(typed.size(), QChar(0xe9))) << typed.toStdString();
  type({"key", "Num_Lock"});
  const QJsonObject decision = decisionOf(holdUntilAnswered("KP_2", pawlet));
  EXPECT_FALSE(decision[QStringLiteral("updatedPermissions")].toArray().isEmpty()) << debugLog().toStdString();
}

}  // namespace
