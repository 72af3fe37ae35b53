// The composition root in this process with its real X11 key layer on a private X server, and the
// real pawlet holding a Bash permission request: the checks that need a hand inside the app (its
// main thread held up) or a server that comes up after the app.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "actuation/decision_key_interceptor.h"
#include "support/key_grab_probe.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "shell/app_container.h"
#include "decisions/app_state.h"
#include "support/test_env.h"

namespace {

// A digit the app takes while a permission shows and that the tests never type.
constexpr xcb_keysym_t kProbeKey = '4';

// The composition root of the app, built once DISPLAY names the server the test chose.
class DecisionKeysInRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  }
  void TearDown() override {
    if (pawlet) pawlet->kill(), pawlet->waitForFinished(5000);
    container.reset();
  }

  void buildRoot(const QString& display) {
    qputenv("DISPLAY", display.toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    container = std::make_unique<AppContainer>(noHelper.path());
  }
  // pawlet asking about `command`, waiting until the app has it.
  void askPermission(const QString& command) {
    QJsonObject event = QJsonDocument::fromJson(testenv::readFile(
        testenv::source(QStringLiteral("tests/helpers/pawlet/fixtures/permission_request_bash.json")))).object();
    QJsonObject input = event[QStringLiteral("tool_input")].toObject();
    input[QStringLiteral("command")] = command;
    event[QStringLiteral("tool_input")] = input;
    pawlet = std::make_unique<QProcess>();
    pawlet->start(testenv::binary(QStringLiteral("pawlet")), {});
    pawlet->write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    pawlet->closeWriteChannel();
    ASSERT_TRUE(testenv::waitUntil([&] { return !container->appState()->pending().isEmpty(); }, testenv::kSlowWait));
  }
  // Runs xdotool on `display` while this thread keeps answering.
  static void type(const QString& display, const QStringList& arguments) {
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    xdotool.setProcessEnvironment(env);
    xdotool.start("xdotool", arguments);
    ASSERT_TRUE(testenv::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
  }
  // The interceptor runs and has handed the layer the prompt's digits.
  bool holdsDigits() const {
    return container->decisionKeys()->isRunning() && container->decisionKeys()->grabs().digits.contains(1);
  }
  // How many keys each of the layer's "decision_keys_taken" lines names, oldest first: a line is
  // written once the server holds what it names, so a probe after it cannot race the layer's grabs.
  static QList<int> keysTaken() {
    QList<int> counts;
    for (const QString& line : debuglog::events(QStringLiteral("decision_keys_taken")))
      counts << debuglog::field(line, QStringLiteral("count")).toInt();
    return counts;
  }
  // At least `lines` lines after the first `since`, the last of them naming some keys.
  static bool keysTakenAgain(qsizetype since, qsizetype lines = 1) {
    const QList<int> counts = keysTaken();
    return counts.size() >= since + lines && counts.last() > 0;
  }
  QString allowAlwaysRules() {
    if (!testenv::waitUntil([&] { return pawlet->state() == QProcess::NotRunning; }, testenv::kSlowWait)) return {};
    const QJsonObject decision = QJsonDocument::fromJson(pawlet->readAllStandardOutput())
                                     .object()[QStringLiteral("hookSpecificOutput")]
                                     .toObject()[QStringLiteral("decision")]
                                     .toObject();
    return QString::fromUtf8(QJsonDocument(decision[QStringLiteral("updatedPermissions")].toArray()).toJson());
  }

  QTemporaryDir noHelper;  // no pawlet beside the app: nothing is installed as the agent's hook
  std::unique_ptr<AppContainer> container;
  std::unique_ptr<QProcess> pawlet;
};

TEST_F(DecisionKeysInRoot, ABusyMainThreadLetsTakenKeysThroughAndTheKeysComeBack) {
  overlaytest::DesktopSession desktop;
  const QString why = desktop.start();
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QProcess* recorder = desktop.launch(testenv::binary(QStringLiteral("key_recorder")), {});
  const QString window = desktop.findWindow(QStringLiteral("key recorder"));
  ASSERT_FALSE(window.isEmpty());
  desktop.run("xdotool", {"windowactivate", "--sync", window});
  buildRoot(desktop.display());
  ASSERT_TRUE(testenv::waitUntil([&] { return container->decisionKeys()->isRunning(); }, testenv::kSlowWait));
  const qsizetype takenBefore = keysTaken().size();
  askPermission(QStringLiteral("make deploy"));
  ASSERT_TRUE(testenv::waitUntil([&] { return holdsDigits(); }, testenv::kSlowWait));
  ASSERT_TRUE(testenv::waitUntil([&] { return keysTakenAgain(takenBefore); }, testenv::kSlowWait));
  keyprobe::KeyGrabProbe probe(desktop.display());
  ASSERT_FALSE(probe.canGrab(kProbeKey));
  recorder->readAllStandardOutput();

  auto* layer = dynamic_cast<X11KeyInputLayer*>(container->keyInput());
  ASSERT_NE(layer, nullptr);
  // The main thread stalls 2 s at the first key it is told of: a Shift tap, which also marks on
  // the recorder when typing began.
  constexpr qint64 kBlockMs = 2000;
  layer->blockMainThreadOnceForTests(kBlockMs);
  const qsizetype takenBeforeStall = keysTaken().size();
  type(desktop.display(), {"key", "shift", "1", "a", "b"});
  QByteArray output;
  ASSERT_TRUE(testenv::waitUntil([&] {
    output += recorder->readAllStandardOutput();
    return output.count("press ") >= 4;
  }, testenv::kSlowWait)) << output.toStdString();
  QString text;
  qint64 firstAt = 0, lastAt = 0;
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith("press ")) {
      text += QString::fromUtf8(line.split(' ').value(1));
      lastAt = line.split(' ').value(2).toLongLong();
      if (!firstAt) firstAt = lastAt;
    }
  EXPECT_EQ(text, QStringLiteral("-1ab"));
  // All of them arrived while the main thread was still stalled: none waited for it.
  EXPECT_LT(lastAt - firstAt, kBlockMs);
  EXPECT_EQ(pawlet->state(), QProcess::Running);
  // The main thread answers again: the digits are taken again (a line letting them go, then one
  // taking them) and a hold decides.
  EXPECT_TRUE(testenv::waitUntil([&] { return keysTakenAgain(takenBeforeStall, 2); }, testenv::kSlowWait))
      << "the layer's lines after the stall's first " << takenBeforeStall << ":\n"
      << debuglog::events(QStringLiteral("decision_keys_taken")).join('\n').toStdString() << '\n'
      << debuglog::events(QStringLiteral("decision_key_answer_late")).join('\n').toStdString();
  EXPECT_FALSE(probe.canGrab(kProbeKey));
  type(desktop.display(), {"keydown", "2", "sleep", "2.1", "keyup", "2"});
  EXPECT_TRUE(allowAlwaysRules().contains("addRules"));
}

TEST_F(DecisionKeysInRoot, KeysWorkSoonAfterTheServerComesUpWithoutARestart) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  // A free display number, held by a lock file of this test's own until the test ends: two copies
  // of this test running at once would otherwise both find the same number free.
  int number = 310;
  std::unique_ptr<QLockFile> reserved;
  for (; number < 400; ++number) {
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
        QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
      continue;
    reserved = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/ambrel-root-display-%1.lock").arg(number));
    if (reserved->tryLock(0)) break;
  }
  ASSERT_LT(number, 400) << "no free display number";
  const QString display = QStringLiteral(":%1").arg(number);
  const qsizetype takenBefore = keysTaken().size();
  QElapsedTimer sinceRoot;
  sinceRoot.start();
  buildRoot(display);
  askPermission(QStringLiteral("make deploy"));
  EXPECT_FALSE(container->decisionKeys()->isRunning());
  EXPECT_TRUE(container->decisionKeys()->isRetrying());
  // The server comes up 2 s after the app.
  QTest::qWait(static_cast<int>(std::max<qint64>(0, 2000 - sinceRoot.elapsed())));
  QProcess xvfb;
  xvfb.start("Xvfb", {display, "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  // Timed from the moment the server takes clients (its start takes a while on a loaded machine).
  std::unique_ptr<keyprobe::KeyGrabProbe> probe;
  ASSERT_TRUE(testenv::waitUntil([&] {
    probe = std::make_unique<keyprobe::KeyGrabProbe>(display);
    return probe->connected();
  }, std::chrono::seconds(15)));
  QElapsedTimer sinceServer;
  sinceServer.start();
  EXPECT_TRUE(testenv::waitUntil([&] { return holdsDigits(); }, testenv::kSlowWait));
  // The first retry after the server came up takes the keys: a busy machine may delay that retry
  // and the layer's start, but not by a whole interval, which a missed retry would add.
  EXPECT_LT(sinceServer.elapsed(), 2 * DecisionKeyInterceptor::retryIntervalMs);
  EXPECT_TRUE(testenv::waitUntil([&] { return keysTakenAgain(takenBefore); }, testenv::kSlowWait));
  EXPECT_FALSE(probe->canGrab(kProbeKey));
  type(display, {"keydown", "2", "sleep", "2.1", "keyup", "2"});
  EXPECT_TRUE(allowAlwaysRules().contains("addRules"));
  container.reset();
  xvfb.terminate();
  xvfb.waitForFinished(5000);
}

}  // namespace
