// The first-run wizard as a new user meets it: the real ambrel on a private X desktop with a
// window manager and a tray host, started on a home with no first run recorded. The wizard opens
// by itself, centred; its steps are walked by clicks (the terms gate Next, the connect step
// installs the command, the tutorial step opens the tutorial); closing it with the window
// manager's close completes the first run, and a relaunch opens no wizard.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <signal.h>

#include "app/settings/fake_permission_sources.h"
#include "bridge/launch/channel_manager.h"
#include "decisions/hook_connector.h"
#include "settings/onboarding/wizard_flow.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/wizard_frame.h"
#include "settings/view/onboarding/wizard_window.h"
#include "settings/view/onboarding/wizard_window_controller.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kWizardDeadline = std::chrono::seconds(60);

QString settingsFile() { return QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"); }

QString onboardingText(const QString& key) {
  const QJsonObject texts =
      QJsonDocument::fromJson(testenv::readFile(testenv::source(QStringLiteral("app/resources/i18n/en/onboarding.json"))))
          .object();
  return texts.value(key).toString();
}

QString wizardTitle() { return onboardingText(QStringLiteral("Wizard Window Title")); }

std::optional<bool> storedOnboarding() {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  if (!settings.contains(QStringLiteral("onboardingCompleted"))) return std::nullopt;
  return settings.value(QStringLiteral("onboardingCompleted")).toBool();
}

// Where a control of the wizard lies in its window: the same wizard laid out offscreen at the same
// size, on a home where nothing is installed or connected yet, as the real one starts.
class WizardLayout {
 public:
  WizardLayout() {
    ChannelManager::Seams seams;
    seams.helperPath = dir_.filePath(QStringLiteral("ferrule"));
    seams.cliFolders = {dir_.filePath(QStringLiteral("bin"))};
    channel_ = std::make_unique<ChannelManager>(seams);
    WizardWindowController::Parts parts;
    parts.steps.center = center_.get();
    parts.steps.channel = channel_.get();
    parts.steps.connector = &connector_;
    parts.steps.uiLanguage = {[] { return UILanguage::english; }, [](UILanguage) {}};
    parts.steps.analyticsEnabled = {[] { return false; }, [](bool) {}};
    parts.steps.openTutorial = [] {};
    parts.completeOnboarding = [] {};
    controller_.show(std::move(parts));
  }
  // The centre of the control named `name` on `step`, in the window's coordinates.
  QPoint centreOf(int step, const QString& name) {
    WizardFlow& flow = controller_.frame()->flow();
    flow.setTermsAccepted(true);
    while (flow.step() < step) flow.advance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* window = controller_.window();
    auto* control = window->findChild<QWidget*>(name);
    return control ? control->mapTo(window, control->rect().center()) : QPoint(-1, -1);
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<PermissionsCenter> center_ =
      std::make_unique<PermissionsCenter>(std::make_shared<FakePermissionSources>());
  std::unique_ptr<ChannelManager> channel_;
  HookConnector connector_{QStringLiteral("/nonexistent")};
  WizardWindowController controller_;
};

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
    // The command installer links into the first of its folders on PATH; with none there (this
    // home has no ~/.local/bin yet, the system's folders are left out) it makes ~/.local/bin and
    // adds it to the shell's start-up file, as on a new user's machine, and never writes into
    // /usr/local/bin as root.
    QStringList path{QDir::homePath() + QStringLiteral("/.local/bin")};
    for (const QString& piece : env.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
      if (piece != QLatin1String("/usr/local/bin") && piece != QLatin1String("/opt/homebrew/bin")) path << piece;
    env.insert(QStringLiteral("PATH"), path.join(QLatin1Char(':')));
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
  ASSERT_TRUE(desktop_.activate(wizard)) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "alt+F4"});
  ASSERT_TRUE(testenv::waitUntil([] { return storedOnboarding() == std::optional<bool>(true); }, kWizardDeadline))
      << desktop_.describe().toStdString();
  quit(*apps_.back());

  // A relaunch: up and listening, and no wizard comes.
  startApp();
  ASSERT_TRUE(listening()) << desktop_.describe().toStdString();
  EXPECT_TRUE(desktop_.findWindow(wizardTitle(), 3000).isEmpty()) << "the wizard opened again";
}

// The steps walked by clicks, where a new user clicks them.
TEST_F(WizardDesktop, TheStepsGateOnTheTermsInstallTheCommandAndOpenTheTutorial) {
  WizardLayout layout;
  const QPoint primary = layout.centreOf(0, QStringLiteral("wizardPrimary"));
  const QPoint termsBox = layout.centreOf(1, QStringLiteral("termsCheck"));
  const QPoint install = layout.centreOf(3, QStringLiteral("installCommand"));
  const QPoint fullTutorial = layout.centreOf(4, QStringLiteral("fullTutorial"));
  for (const QPoint& point : {primary, termsBox, install, fullTutorial}) ASSERT_GE(point.x(), 0);

  startApp();
  const QString wizard = desktop_.findWindow(wizardTitle());
  ASSERT_FALSE(wizard.isEmpty()) << desktop_.describe().toStdString();
  std::optional<QRect> frame;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        frame = desktop_.geometry(wizard);
        return frame && frame->size() == QSize(560, 604);
      },
      kWizardDeadline));
  // Relative to the window where it is at the time of the click: the window manager moves it
  // once more when it decorates it.
  const auto click = [&](const QPoint& point) {
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", "--window", wizard, QString::number(point.x()),
                                             QString::number(point.y())});
    desktop_.run(QStringLiteral("xdotool"), {"click", "1"});
  };
  const auto stored = [](const QString& key) {
    return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString();
  };

  click(primary);  // Get Started
  // Next before the terms are ticked keeps the terms step: the box is still where the tick lands,
  // and ticking it is what stores the acceptance.
  click(primary);
  click(termsBox);
  ASSERT_TRUE(testenv::waitUntil([&] { return stored(QStringLiteral("termsAccepted")) == "true"; }, kWizardDeadline))
      << desktop_.describe().toStdString();
  click(primary);  // to the permissions
  click(primary);  // to the connect step

  const QString link = QDir::homePath() + QStringLiteral("/.local/bin/ambrel-claude");
  const QString ferrule = QFileInfo(testenv::binary(QStringLiteral("ferrule"))).canonicalFilePath();
  click(install);
  ASSERT_TRUE(testenv::waitUntil([&] { return QFileInfo(link).canonicalFilePath() == ferrule; }, kWizardDeadline))
      << "the link resolves to " << QFileInfo(link).canonicalFilePath().toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  const QString bashrc = QDir::homePath() + QStringLiteral("/.bashrc");
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(bashrc).contains("# ambrel: ambrel-claude"); },
                                 kWizardDeadline));
  // A second press writes no second line.
  click(install);
  click(primary);  // to the tutorial step
  click(fullTutorial);
  const QString tutorial = desktop_.findWindow(onboardingText(QStringLiteral("Tutorial Window Title")));
  ASSERT_FALSE(tutorial.isEmpty()) << desktop_.describe().toStdString();
  std::optional<QRect> tutorialFrame;
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        tutorialFrame = desktop_.geometry(tutorial);
        return tutorialFrame && tutorialFrame->size() == QSize(540, 640);
      },
      kWizardDeadline));
  EXPECT_FALSE(desktop_.findWindow(wizardTitle(), 1000).isEmpty()) << "the wizard stays";
  EXPECT_EQ(storedOnboarding(), std::nullopt);

  ASSERT_TRUE(desktop_.activate(wizard)) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "alt+F4"});
  EXPECT_TRUE(testenv::waitUntil([] { return storedOnboarding() == std::optional<bool>(true); }, kWizardDeadline));
  EXPECT_EQ(testenv::readFile(bashrc).count("# ambrel: ambrel-claude"), 1);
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

// Without a window manager or a tray host (the app then shows its menu in a window of its own,
// which reads usage at once), windows stack in the order they map. The first run asks one thing at
// a time: while the wizard shows, no other question is open under or over it and its clicks reach
// it; the question whether the agent's login may be read comes once the wizard closed, on top of
// every window, and takes the answer.
class WizardWithoutWindowManager : public WizardDesktop {
 protected:
  void SetUp() override {
    const QString failure = desktop_.startWithoutWindowManager();
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    QSettings(settingsFile(), QSettings::IniFormat).remove(QStringLiteral("onboardingCompleted"));
  }
  // The viewable windows titled exactly `title` (the search itself ignores case).
  QStringList windowsTitled(const QString& title) const {
    QStringList found;
    for (const QString& id : desktop_.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", title})
                                 .split('\n', Qt::SkipEmptyParts))
      if (desktop_.run(QStringLiteral("xdotool"), {"getwindowname", id}) == title) found << id;
    return found;
  }
  // The top window at the centre of `window`, as the pointer finds it there.
  QString topWindowAtCentreOf(const QString& window) const {
    const std::optional<QRect> frame = desktop_.geometry(window);
    if (!frame) return {};
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(frame->center().x()),
                                             QString::number(frame->center().y())});
    const QString where = desktop_.run(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    return where.section(QStringLiteral("WINDOW="), 1).section('\n', 0, 0);
  }
};

TEST_F(WizardWithoutWindowManager, TheLoginQuestionWaitsForTheWizardAndComesOnTop) {
  WizardLayout layout;
  const QPoint primary = layout.centreOf(0, QStringLiteral("wizardPrimary"));
  const QPoint termsBox = layout.centreOf(1, QStringLiteral("termsCheck"));
  ASSERT_GE(primary.x(), 0);
  ASSERT_GE(termsBox.x(), 0);
  // The alert is titled with its question, as the app's sheets are.
  const QString question = QStringLiteral("Allow Ambrel to read your Claude Code login?");

  startApp();
  const QString wizard = desktop_.findWindow(wizardTitle());
  ASSERT_FALSE(wizard.isEmpty()) << desktop_.describe().toStdString();
  ASSERT_FALSE(desktop_.findWindow(QStringLiteral("^Ambrel$")).isEmpty()) << "the menu's own window, which reads usage";
  EXPECT_EQ(windowsTitled(question).join(' ').toStdString(), "") << "a question opened with the wizard";

  const auto click = [&](const QPoint& point) {
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", "--window", wizard, QString::number(point.x()),
                                             QString::number(point.y())});
    desktop_.run(QStringLiteral("xdotool"), {"click", "1"});
  };
  const auto stored = [](const QString& key) { return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString(); };
  click(primary);  // Get Started
  click(termsBox);
  EXPECT_TRUE(testenv::waitUntil([&] { return stored(QStringLiteral("termsAccepted")) == "true"; }, kWizardDeadline))
      << "the wizard's clicks did not reach it; " << desktop_.describe().toStdString();
  ASSERT_EQ(windowsTitled(question).join(' ').toStdString(), "") << "a question opened while the wizard shows";
  for (int step = 1; step < WizardFlow::kTotal; ++step) click(primary);  // through to Finish
  ASSERT_TRUE(testenv::waitUntil([] { return storedOnboarding() == std::optional<bool>(true); }, kWizardDeadline))
      << desktop_.describe().toStdString();

  QStringList asked;
  ASSERT_TRUE(testenv::waitUntil([&] { return (asked = windowsTitled(question)).size() == 1; }, kWizardDeadline))
      << "no question after the wizard; " << desktop_.describe().toStdString();
  EXPECT_EQ(topWindowAtCentreOf(asked.first()), asked.first()) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});  // Allow, the default button
  EXPECT_TRUE(testenv::waitUntil([&] { return stored(QStringLiteral("keychainConsent.claudeCredentials.v1")) == "granted"; },
                                 kWizardDeadline));
}

}  // namespace
