// The first-run wizard as a new user meets it: the real ambrel on a private X desktop with a
// window manager and a tray host, started on a home with no first run recorded. The wizard opens
// by itself, centred; closing it with the window manager's close completes the first run, and a
// relaunch opens no wizard.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <memory>
#include <vector>

#include <signal.h>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kWizardDeadline = std::chrono::seconds(60);

QString settingsFile() { return QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"); }

QString wizardTitle() {
  const QJsonObject texts =
      QJsonDocument::fromJson(testenv::readFile(testenv::source(QStringLiteral("app/resources/i18n/en/onboarding.json"))))
          .object();
  return texts.value(QStringLiteral("Wizard Window Title")).toString();
}

std::optional<bool> storedOnboarding() {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  if (!settings.contains(QStringLiteral("onboardingCompleted"))) return std::nullopt;
  return settings.value(QStringLiteral("onboardingCompleted")).toBool();
}

class WizardDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start();
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    // A new user's home: the desktop marked the first run done, which this test takes back.
    QSettings(settingsFile(), QSettings::IniFormat).remove(QStringLiteral("onboardingCompleted"));
  }
  void TearDown() override {
    for (auto& app : apps_) quit(*app);
  }

  QProcess* startApp() {
    auto app = std::make_unique<QProcess>();
    QProcessEnvironment env = desktop_.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    env.insert(QStringLiteral("PATH"), QDir::homePath() + QStringLiteral("/.local/bin:") + env.value(QStringLiteral("PATH")));
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    app->setProcessEnvironment(env);
    app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app->start(testenv::binary(QStringLiteral("ambrel")), {});
    app->waitForStarted(30000);
    apps_.push_back(std::move(app));
    return apps_.back().get();
  }
  static void quit(QProcess& app) {
    if (app.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    if (!app.waitForFinished(30000)) app.kill();
    app.waitForFinished(5000);
  }
  // Whether the app's hook socket answers: its start-up has run past the point that queues the
  // wizard.
  bool listening() const {
    return testenv::waitUntil(
        [&] {
          QProcess status;
          QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
          env.insert(QStringLiteral("HOME"), QDir::homePath());
          status.setProcessEnvironment(env);
          status.start(testenv::binary(QStringLiteral("pawlet")), {QStringLiteral("--status")});
          status.waitForFinished(10000);
          return (status.readAllStandardOutput() + status.readAllStandardError()).startsWith("app ouvindo");
        },
        kWizardDeadline);
  }
  // The work area the window manager gives: x, y, width, height.
  QRect workArea() const {
    const QString line = desktop_.run(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
    const QStringList numbers = line.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (numbers.size() < 4) return {};
    return QRect(numbers[0].trimmed().toInt(), numbers[1].trimmed().toInt(), numbers[2].trimmed().toInt(),
                 numbers[3].trimmed().toInt());
  }

  DesktopSession desktop_;
  std::vector<std::unique_ptr<QProcess>> apps_;
};

TEST_F(WizardDesktop, OpensCentredAtTheFirstRunAndClosingItCompletesTheFirstRun) {
  startApp();
  const QString wizard = desktop_.findWindow(wizardTitle());
  ASSERT_FALSE(wizard.isEmpty()) << desktop_.describe().toStdString();
  // Mapped and placed: the size is the window's own, its centre the work area's.
  std::optional<QRect> frame;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        frame = desktop_.geometry(wizard);
        return frame && frame->size() == QSize(560, 604);
      },
      kWizardDeadline))
      << (frame ? frame->width() : -1) << "x" << (frame ? frame->height() : -1);
  const QRect area = workArea();
  ASSERT_FALSE(area.isEmpty());
  EXPECT_LE(std::abs(frame->center().x() - area.center().x()), 2) << "x " << frame->x() << " in " << area.width();
  // Vertically the window manager may move the client down by its title bar and border once it
  // decorates it: allow for that, which still tells a centred window from one at the top.
  EXPECT_LE(std::abs(frame->center().y() - area.center().y()), 48) << "y " << frame->y() << " in " << area.height();
  EXPECT_EQ(storedOnboarding(), std::nullopt) << "an open wizard has not completed anything";

  // The window manager's close (Alt+F4 in its default bindings) is the title bar's close button.
  desktop_.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", wizard, "key", "--clearmodifiers", "alt+F4"});
  ASSERT_TRUE(testenv::waitUntil([] { return storedOnboarding() == std::optional<bool>(true); }, kWizardDeadline))
      << desktop_.describe().toStdString();
  quit(*apps_.back());

  // A relaunch: up and listening, and no wizard comes.
  startApp();
  ASSERT_TRUE(listening()) << desktop_.describe().toStdString();
  EXPECT_TRUE(desktop_.findWindow(wizardTitle(), 3000).isEmpty()) << "the wizard opened again";
}

// Quitting while the wizard shows completes nothing: the next launch opens it again.
TEST_F(WizardDesktop, QuittingWhileItShowsLeavesTheFirstRunToDo) {
  QProcess* app = startApp();
  ASSERT_FALSE(desktop_.findWindow(wizardTitle()).isEmpty()) << desktop_.describe().toStdString();
  quit(*app);
  EXPECT_EQ(storedOnboarding(), std::nullopt);
  startApp();
  EXPECT_FALSE(desktop_.findWindow(wizardTitle()).isEmpty()) << "the next launch opens the wizard";
}

}  // namespace
