// What the composition root installs for the lower floors: the toasts reach their panel through the
// secret filter, the models' questions come up as their alerts, and a capture takes our windows off
// the screen and brings them back.
#include "shell/app_hooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "card/resume_conflict.h"
#include "gateways/keychain_consent.h"
#include "gestures/camera_permission.h"
#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/toast_panel.h"
#include "screen/capture_service.h"
#include "shell/app_container.h"
#include "support/test_env.h"
#include "vault/env_redactor.h"

namespace {

using testenv::kSlowWait;

// Closes every question sheet that shows up, modal ones from inside their own loop, and notes each by
// its object name (its text when it has none): every question is answered no.
class AlertCloser {
 public:
  AlertCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<ConfirmationSheet*>(widget); sheet && sheet->isVisible()) {
          seen << (sheet->objectName().isEmpty() ? sheet->text() : sheet->objectName());
          sheet->reject();
        }
      }
    });
    timer_.start(20);
  }
  QStringList seen;

 private:
  QTimer timer_;
};

// Counts the times a widget is hidden.
class HideCounter : public QObject {
 public:
  int hides = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }
};

TEST(AppHooksTest, TheContainerInstallsWhatTheLowerFloorsReachTheWidgetsThrough) {
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QTemporaryDir noHelper;
  QTemporaryDir noVideoDevices;
  qputenv("AMBREL_VIDEO_DEVICE_DIR", noVideoDevices.path().toUtf8());
  AppContainer container(noHelper.path());
  AlertCloser closer;

  EnvRedactor::updateSecrets({QStringLiteral("hvs.CAESIHk2xZ9Qb1")});
  QString presented;
  QObject context;
  QObject::connect(&Toaster::shared(), &Toaster::presented, &context, [&](const QString& m) { presented = m; });
  Toaster::shared().dismissCurrent();
  ASSERT_TRUE(testenv::waitUntil([] { return !Toaster::shared().showing(); }, kSlowWait));
  Toaster::shared().show(QStringLiteral("token hvs.CAESIHk2xZ9Qb1"), Toaster::Style::info, 30);
  EXPECT_EQ(presented, QStringLiteral("token ") + EnvRedactor::mask());
  EXPECT_EQ(Toaster::shared().presenter(), &ToastPanel::shared());
  ASSERT_NE(ToastPanel::shared().widget(), nullptr);
  EXPECT_TRUE(ToastPanel::shared().widget()->isVisible());
  Toaster::shared().dismissCurrent();

  // Until the first run is completed the login question waits for the wizard: no alert.
  EXPECT_FALSE(KeychainConsent::ensureGranted());
  QSettings().setValue(QStringLiteral("onboardingCompleted"), true);
  EXPECT_FALSE(KeychainConsent::ensureGranted());
  LiveSession session;
  session.pid = 4242;
  session.cwd = QStringLiteral("/home/ana/src/billing");
  EXPECT_EQ(ResumeConflict::ask(session), ResumeConflict::Decision::cancel);
  FolderAccess::announceDenied(testenv::home() + QStringLiteral("/missing"), QStringLiteral("No such file"));
  ASSERT_TRUE(testenv::waitUntil([] { return !FolderAccess::alertando(); }, kSlowWait));
  std::optional<bool> camera;
  CameraPermission::requestAccess(&context, [&](bool granted) { camera = granted; });
  ASSERT_TRUE(testenv::waitUntil([&] { return camera.has_value(); }, kSlowWait));
  EXPECT_FALSE(*camera);
  EXPECT_EQ(closer.seen, (QStringList{localized(QStringLiteral("Keychain Alert Title")),
                                      localized(QStringLiteral("Resume Live Title")),
                                      QStringLiteral("folderDeniedAlert"), QStringLiteral("cameraPrompt")}));

  QWidget window;
  window.setWindowTitle(QStringLiteral("ours"));
  window.show();
  HideCounter counter;
  window.installEventFilter(&counter);
  std::optional<bool> shownWhenAnswered;
  CaptureService::captureRegion(QRectF(0, 0, 20, 20), {}, [&](std::optional<QImage>) {
    shownWhenAnswered = window.isVisible();
  });
  ASSERT_TRUE(testenv::waitUntil([&] { return shownWhenAnswered.has_value(); }, kSlowWait));
  EXPECT_EQ(counter.hides, 1);
  EXPECT_TRUE(*shownWhenAnswered);
  qunsetenv("AMBREL_VIDEO_DEVICE_DIR");
}

}  // namespace
