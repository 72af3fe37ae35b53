// Camera access offscreen: the app's own pre-prompt and consent, the refused device node (as an
// unprivileged user), and the prompt never opened twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include "kit/widgets/confirmation_sheet.h"
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "gestures/camera_permission.h"
#include "gestures/hand_engine.h"
#include "gestures/view/camera_pre_prompt.h"
#include "fake_camera_source.h"
#include "kit/toaster.h"
#include "posed_hand_detector.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

ConfirmationSheet* openCameraPrompt() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<ConfirmationSheet*>(w); box && box->objectName() == "cameraPrompt" && box->isVisible())
      return box;
  return nullptr;
}

int openCameraPrompts() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "cameraPrompt" && w->isVisible()) ++n;
  return n;
}

void choose(ConfirmationSheet* box, const QString& key) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == localized(key)) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << key.toStdString();
}

class CameraPermissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    QSettings().remove(CameraPermission::kConsentKey);
    CameraPrePrompt::install();  // as the shell does
    // No real video nodes take part: an empty device folder.
    qputenv("AMBREL_VIDEO_DEVICE_DIR", devices.path().toUtf8());
  }
  void TearDown() override { qunsetenv("AMBREL_VIDEO_DEVICE_DIR"); }

  std::unique_ptr<HandEngine> engineAsking() {
    return std::make_unique<HandEngine>(
        HandEngineBackend{rig.factory(), std::make_shared<PosedHandDetector>(), systemMonotonicClock(), true});
  }

  QTemporaryDir devices;
  FakeCameraRig rig;
};

TEST_F(CameraPermissionTest, StatusLabels) {
  const std::vector<std::pair<CameraAuthorization, QString>> table{
      {CameraAuthorization::notDetermined, "Not Yet Requested"}, {CameraAuthorization::restricted, "Restricted"},
      {CameraAuthorization::denied, "Denied"},                   {CameraAuthorization::authorized, "Granted"},
      {static_cast<CameraAuthorization>(9), "Unknown"}};
  for (const auto& [status, key] : table) EXPECT_EQ(CameraPermission::statusLabel(status), localized(key));
}

TEST_F(CameraPermissionTest, CancelAnswersNoAndStoresNothing) {
  EXPECT_EQ(CameraPermission::authorizationStatus(), CameraAuthorization::notDetermined);
  std::optional<bool> answer;
  QObject context;
  CameraPermission::requestAccess(&context, [&](bool granted) { answer = granted; });
  ASSERT_TRUE(testenv::waitUntil([] { return openCameraPrompt() != nullptr; }, 5s));
  EXPECT_TRUE(DockPresence::holders().count(DockPresence::Holder::cameraPrompt));
  EXPECT_FALSE(answer.has_value());
  choose(openCameraPrompt(), "Cancel");
  ASSERT_TRUE(testenv::waitUntil([&] { return answer.has_value(); }, 5s));
  EXPECT_FALSE(*answer);
  EXPECT_FALSE(DockPresence::holders().count(DockPresence::Holder::cameraPrompt));
  EXPECT_FALSE(QSettings().contains(CameraPermission::kConsentKey));
  EXPECT_EQ(CameraPermission::authorizationStatus(), CameraAuthorization::notDetermined);

  // Through the engine: the start fails with the not-granted text, nothing to open in settings.
  auto engine = engineAsking();
  engine->start(false);
  ASSERT_TRUE(testenv::waitUntil([] { return openCameraPrompt() != nullptr; }, 5s));
  choose(openCameraPrompt(), "Cancel");
  ASSERT_TRUE(testenv::waitUntil([&] { return engine->errorMessage().has_value(); }, 5s));
  EXPECT_EQ(*engine->errorMessage(), localized("Camera Permission Denied"));
  EXPECT_FALSE(engine->showOpenSettings());
  EXPECT_FALSE(engine->isRunning());
  EXPECT_FALSE(rig.source);  // the camera was never touched
}

// The frame's title bar cuts a long title: the title is short in either language, and the whole
// message is in the box, where it wraps.
TEST_F(CameraPermissionTest, ThePromptsTitleFitsItsFrameAndTheMessageIsInTheBox) {
  // Room the frame's title bar keeps for its icon and its three buttons.
  constexpr int kFrameDecoration = 4 * 32;
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    std::optional<bool> answer;
    QObject context;
    CameraPermission::requestAccess(&context, [&](bool granted) { answer = granted; });
    ASSERT_TRUE(testenv::waitUntil([] { return openCameraPrompt() != nullptr; }, 5s));
    ConfirmationSheet* box = openCameraPrompt();
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
    EXPECT_FALSE(box->windowTitle().isEmpty());
    EXPECT_LE(titleWidth + kFrameDecoration, box->width()) << box->windowTitle().toStdString();
    EXPECT_EQ(box->text(), localized("Ambrel Needs Camera"));
    EXPECT_NE(box->text(), QStringLiteral("Ambrel Needs Camera"));  // the key resolved to its text
    choose(box, "Cancel");
    ASSERT_TRUE(testenv::waitUntil([&] { return answer.has_value(); }, 5s));
  }
}

// While a start waits at the prompt, the runtime keeps ticking: later starts join the open prompt.
TEST_F(CameraPermissionTest, ContinueStoresConsentAndOnePromptServesEveryStart) {
  auto engine = engineAsking();
  engine->start(true);
  ASSERT_TRUE(testenv::waitUntil([] { return openCameraPrompt() != nullptr; }, 5s));
  for (int tick = 0; tick < 30; ++tick) {
    engine->start(true);
    QTest::qWait(33);
  }
  EXPECT_EQ(openCameraPrompts(), 1);
  choose(openCameraPrompt(), "Continue");
  ASSERT_TRUE(testenv::waitUntil([&] { return engine->isRunning(); }, 5s));
  EXPECT_EQ(QSettings().value(CameraPermission::kConsentKey).toString(), QStringLiteral("granted"));
  EXPECT_EQ(engine->cameraAuthStatus(), localized("Granted"));
  QTest::qWait(200);
  EXPECT_EQ(rig.source->starts, 1);

  // With the consent stored, the next start asks nothing.
  engine->stop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }, 5s));
  engine->start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine->isRunning(); }, 5s));
  EXPECT_EQ(openCameraPrompts(), 0);
}

// A stop while the start waits at the prompt: "Continue" afterwards brings nothing up.
TEST_F(CameraPermissionTest, StopWhileAtThePromptLeavesTheCameraOff) {
  auto engine = engineAsking();
  engine->start(true);
  ASSERT_TRUE(testenv::waitUntil([] { return openCameraPrompt() != nullptr; }, 5s));
  engine->stop();
  choose(openCameraPrompt(), "Continue");
  QTest::qWait(300);
  EXPECT_FALSE(engine->isRunning());
  EXPECT_FALSE(rig.source);
}

TEST_F(CameraPermissionTest, AccessHintNamesTheNodeAndItsGroup) {
  ASSERT_TRUE(testenv::writeFile(devices.filePath("video0"), {}));
  QString shown;
  QObject::connect(&Toaster::shared(), &Toaster::presented, [&](const QString& m) { shown = m; });
  CameraPermission::openPrivacySettings();
  ASSERT_TRUE(testenv::waitUntil([&] { return !shown.isEmpty(); }, 5s));
  EXPECT_TRUE(shown.contains(devices.filePath("video0"))) << shown.toStdString();
  if (getuid() == 0) {
    EXPECT_TRUE(shown.contains("\"root\"")) << shown.toStdString();
  }
}

// Run as an unprivileged user by the test below: starts a camera whose only node refuses it, and
// prints what the engine published.
TEST(CameraBlockedChild, ReportsWhatTheEngineShows) {
  if (qEnvironmentVariableIsEmpty("AMBREL_CAMERA_CHILD")) GTEST_SKIP() << "run by CameraPermissionTest";
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
  FakeCameraRig rig;
  HandEngine engine(HandEngineBackend{rig.factory(), std::make_shared<PosedHandDetector>(), systemMonotonicClock(), true});
  engine.start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.errorMessage().has_value(); }, 10s));
  const QJsonObject report{{"error", *engine.errorMessage()},
                           {"showOpenSettings", engine.showOpenSettings()},
                           {"auth", engine.cameraAuthStatus()},
                           {"running", engine.isRunning()},
                           {"cameraTouched", !rig.source.isNull()}};
  QFile out(qEnvironmentVariable("AMBREL_CAMERA_CHILD"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

TEST_F(CameraPermissionTest, RefusedNodeIsDeniedWithTheSettingsHint) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a child as uid 65534";
  // A device folder and a report folder the unprivileged user can reach; the node refuses it.
  QTemporaryDir shared(QStringLiteral("/tmp/ambrel-camera-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ::chmod(shared.path().toLocal8Bit().constData(), 0777);
  const QString node = shared.filePath("video0");
  ASSERT_TRUE(testenv::writeFile(node, {}));
  ::chmod(node.toLocal8Bit().constData(), 0000);
  const QString report = shared.filePath("report.json");

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("AMBREL_CAMERA_CHILD", report);
  env.insert("AMBREL_VIDEO_DEVICE_DIR", shared.path());
  env.remove("HOME");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=CameraBlockedChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0);
  const QJsonObject seen = QJsonDocument::fromJson(testenv::readFile(report)).object();
  ASSERT_FALSE(seen.isEmpty()) << "the child wrote no report";
  EXPECT_EQ(seen["error"].toString(), localizedFormat("Camera Blocked Status", {localized("Denied")}));
  EXPECT_TRUE(seen["showOpenSettings"].toBool());
  EXPECT_EQ(seen["auth"].toString(), localized("Denied"));
  EXPECT_FALSE(seen["running"].toBool());
  EXPECT_FALSE(seen["cameraTouched"].toBool());
  // The same node is no obstacle for root.
  qputenv("AMBREL_VIDEO_DEVICE_DIR", shared.path().toUtf8());
  EXPECT_NE(CameraPermission::authorizationStatus(), CameraAuthorization::denied);
}

}  // namespace
