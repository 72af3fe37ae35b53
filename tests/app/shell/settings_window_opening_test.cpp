// The settings window over the real container: the menu's opener shows one window bound to the
// container's settings objects, the desktop's permission sources feed the centre (and through it
// the phone's snapshot), and a camera node that refuses the user reads as denied.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

#include "gestures/camera_permission.h"
#include "kit/app_screen.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "phone/mobile_server.h"
#include "settings/permissions_center.h"
#include "settings/view/display_section.h"
#include "settings/view/general_section.h"
#include "settings/view/language_row.h"
#include "settings/view/permissions_window_controller.h"
#include "shell/app_container.h"
#include "shell/desktop_permission_sources.h"
#include "shell/login_item.h"
#include "shell/settings_window_opener.h"
#include "shell_window_test.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "voice/speech_permission_probe.h"
#include "voice/sphinx_decoder.h"

namespace {

class SettingsWindowOpeningTest : public ShellWindowTest {};

TEST_F(SettingsWindowOpeningTest, TheOpenerShowsOneWindowBoundToTheContainersSettings) {
  AppContainer container(noHelper_.path());
  SettingsWindowOpener::open(container);
  QWidget* window = container.permissionsWindow()->window();
  ASSERT_NE(window, nullptr);
  SettingsWindowOpener::open(container);
  EXPECT_EQ(container.permissionsWindow()->window(), window);
  PermissionsView* view = container.permissionsWindow()->view();

  view->generalSection()->launchAtLogin()->click();
  EXPECT_TRUE(QFile::exists(LoginItem::autostartFile()));
  view->generalSection()->launchAtLogin()->click();
  EXPECT_FALSE(QFile::exists(LoginItem::autostartFile()));

  QSettings().setValue(AppScreen::kPromptAnchorKey, "400.0,40.0");
  QComboBox* display = view->displaySection()->picker();
  ASSERT_GE(display->count(), 2);
  display->activated(1);
  EXPECT_EQ(QSettings().value("overlayDisplayID").toLongLong(), AppScreen::displayID(QGuiApplication::screens()[0]));
  EXPECT_FALSE(QSettings().contains(AppScreen::kPromptAnchorKey));

  // A change made elsewhere shows in the window at once.
  container.shortcutSettings().setCaptureShortcut(CaptureShortcut::cmdOption);
  EXPECT_EQ(view->generalSection()->captureShortcut()->currentData().toString(), "cmdOption");

  QComboBox* language = view->languageRow()->picker();
  language->activated(language->findData("pt"));
  EXPECT_EQ(QSettings().value("uiLanguage").toString(), "pt");
  EXPECT_EQ(LocalizationManager::shared().currentLanguage(), UILanguage::portuguese);
  EXPECT_EQ(window->windowTitle(), "Ajustes do Ambrel");
}

// The phone's snapshot counts the five states the real centre read.
TEST_F(SettingsWindowOpeningTest, ThePhoneSnapshotCountsTheCentresStates) {
  // No usage provider polls: a poll would ask for the agent's credentials in a modal window.
  QSettings().setValue("usageClaudeEnabled", false);
  QSettings().setValue("usageCursorEnabled", false);
  AppContainer container(noHelper_.path());
  const auto granted = [&] {
    std::optional<int> count;
    container.mobileServer()->assembler().currentSnapshot(
        [&](MobileFleetSnapshot snapshot) { count = snapshot.permissionsGranted; });
    EXPECT_TRUE(testenv::waitUntil([&] { return count.has_value(); }, testenv::kSlowWait));
    return count.value_or(-1);
  };
  // Microphone and speech: this desktop keeps no consent for them.
  EXPECT_EQ(container.permissionsCenter()->camera(), PermState::notRequested);
  EXPECT_EQ(granted(), 2);
  QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
  container.permissionsCenter()->refresh();
  EXPECT_EQ(container.permissionsCenter()->camera(), PermState::granted);
  EXPECT_EQ(granted(), 3);
}

TEST_F(SettingsWindowOpeningTest, DesktopSourcesAnswerWithAHintWhereNothingOpens) {
  DesktopPermissionSources sources(SpeechPermissionProbe::desktop(), [] { return QLocale(QLocale::English); });
  EXPECT_EQ(sources.status(Permission::microphone), PermissionSources::Status::authorized);
  // Offscreen is not X11: the screen is read only after asking.
  EXPECT_FALSE(sources.screenCaptureAllowed());
  const auto hint = sources.openSettings(Permission::accessibility);
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(*hint, localized("Accessibility Nothing To Grant"));
  bool answered = false;
  QObject context;
  sources.request(Permission::notifications, &context, [&] { answered = true; });
  EXPECT_TRUE(answered);
}

// The desktop's sources say what is missing: a camera where no video node exists, and a speech
// model for a dictation language the installed model does not serve.
TEST_F(SettingsWindowOpeningTest, DesktopSourcesSayWhenTheCameraOrTheSpeechModelIsMissing) {
  QTemporaryDir devices;
  ASSERT_TRUE(devices.isValid());
  qputenv("AMBREL_VIDEO_DEVICE_DIR", devices.path().toLocal8Bit());
  QLocale dictation(QLocale::English, QLocale::UnitedStates);
  DesktopPermissionSources sources(SpeechPermissionProbe::desktop(), [&dictation] { return dictation; });
  EXPECT_EQ(sources.missing(Permission::camera), localized("Permission Missing Camera"));
  ASSERT_TRUE(testenv::writeFile(devices.filePath("video0"), {}));
  EXPECT_EQ(sources.missing(Permission::camera), std::nullopt);
  qunsetenv("AMBREL_VIDEO_DEVICE_DIR");

  ASSERT_TRUE(SphinxDecoder::installed(SphinxDecoder::defaultConfig())) << "the packaged English model";
  EXPECT_EQ(sources.missing(Permission::speech), std::nullopt);
  dictation = QLocale(QLocale::Portuguese, QLocale::Brazil);
  EXPECT_EQ(sources.missing(Permission::speech), localized("Permission Missing Speech Model"));
  // The microphone serves speech: without its model it says so too, unless no microphone is there at all.
  const std::optional<QString> microphone = sources.missing(Permission::microphone);
  ASSERT_TRUE(microphone.has_value());
  EXPECT_TRUE(*microphone == localized("Permission Missing Speech Model") ||
              *microphone == localized("Permission Missing Microphone"));
  EXPECT_EQ(sources.missing(Permission::notifications), std::nullopt);
}

// Run as an unprivileged user by the test below: reads the camera through the desktop sources and
// opens its settings, and writes what it saw.
TEST(SettingsCameraChild, ReportsTheCameraRow) {
  if (qEnvironmentVariableIsEmpty("AMBREL_SETTINGS_CAMERA_CHILD")) GTEST_SKIP() << "run by SettingsWindowOpeningTest";
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
  PermissionsCenter center(std::make_shared<DesktopPermissionSources>(SpeechPermissionProbe::desktop(), [] { return QLocale(QLocale::English); }));
  ToastWatch toasts;
  center.openSettings(Permission::camera);
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.messages().isEmpty(); }));
  const QJsonObject report{{"camera", center.camera() == PermState::denied ? "denied" : "other"},
                           {"toast", toasts.messages().first()}};
  QFile out(qEnvironmentVariable("AMBREL_SETTINGS_CAMERA_CHILD"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

TEST_F(SettingsWindowOpeningTest, ACameraNodeThatRefusesTheUserReadsDeniedAndOpenSettingsNamesIt) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a child as uid 65534";
  QTemporaryDir shared(QStringLiteral("/tmp/ambrel-settings-camera-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ::chmod(shared.path().toLocal8Bit().constData(), 0777);
  const QString node = shared.filePath("video0");
  ASSERT_TRUE(testenv::writeFile(node, {}));
  ::chmod(node.toLocal8Bit().constData(), 0000);
  const QString report = shared.filePath("report.json");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("AMBREL_SETTINGS_CAMERA_CHILD", report);
  env.insert("AMBREL_VIDEO_DEVICE_DIR", shared.path());
  env.remove("HOME");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=SettingsCameraChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0);
  const QJsonObject seen = QJsonDocument::fromJson(testenv::readFile(report)).object();
  ASSERT_FALSE(seen.isEmpty()) << "the child wrote no report";
  EXPECT_EQ(seen["camera"].toString(), "denied");
  EXPECT_TRUE(seen["toast"].toString().contains(node)) << seen["toast"].toString().toStdString();
}

}  // namespace
