// ambrel: the tray application.
#include <QApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>

#include "gestures/hand_engine_backend.h"
#include "kit/settings_file_check.h"
#include "gestures/image_folder_camera_source.h"
#include "gestures/replay_hand_pose_detector.h"
#include "shell/ambrel_app.h"
#include "shell/app_delegate.h"
#include "kit/debug_log.h"
#include "kit/process/core_dumps.h"
#include "kit/process/fatal_signal_log.h"
#include "kit/paths.h"
#include "kit/widgets/default_window_title.h"
#include "platform/dbus/session_bus.h"

#ifdef AMBREL_SANITIZE
#include "kit/system_leak_suppressions.h"
extern "C" const char* __lsan_default_suppressions() { return kSystemLeakSuppressions; }
// Chromium inside Qt WebEngine frees some objects with another size than it allocated them with.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

int main(int argc, char** argv) {
  // A peer or child that went away must never end the app through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // No core file and no other process reading this one's memory: it will hold the vault's key
  // and values. A crash still leaves its signal and backtrace in the debug log from here on.
  CoreDumps::switchOff();
  FatalSignalLog::install(DebugLog::logFile());
  SessionBus::preventAutolaunch();  // before anything can reach for a session bus
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(AMBREL_VERSION));
  SettingsFileCheck::setAsideUnlessRegular();  // before the first setting is read
  QApplication::setQuitOnLastWindowClosed(false);
  // Sheets and dialogs without a title of their own are titled with the app's name as users read it.
  DefaultWindowTitle::install(&app, QStringLiteral("Ambrel"));

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("Open the menu (in the running copy when there is one)."));
  parser.addOption(showOption);
  const QCommandLineOption handReplayOption(
      QStringLiteral("hand-replay"),
      QStringLiteral("Run the hand engine on generated frames answered from a recording of hands (JSON Lines)."),
      QStringLiteral("FILE"));
  parser.addOption(handReplayOption);
  const QCommandLineOption handImagesOption(
      QStringLiteral("hand-images"),
      QStringLiteral("Run the hand engine's detector on the pictures of a folder (PNG or JPEG) instead of the camera."),
      QStringLiteral("DIR"));
  parser.addOption(handImagesOption);
  parser.process(app);
  const bool show = parser.isSet(showOption);
  if (parser.isSet(handReplayOption)) {
    const QString path = parser.value(handReplayOption);
    const std::optional<QByteArray> recording = ReplayHandPoseDetector::readRecording(path);
    if (!recording) {
      std::fprintf(stderr, "ambrel: cannot read the hand recording %s\n", qPrintable(path));
      return 2;
    }
    HandEngineBackend::setForApp(HandEngineBackend::replay(*recording));
  } else if (parser.isSet(handImagesOption)) {
    const QString folder = parser.value(handImagesOption);
    if (ImageFolderCameraSource::readPictures(folder).isEmpty()) {
      std::fprintf(stderr, "ambrel: no PNG or JPEG pictures in %s\n", qPrintable(folder));
      return 2;
    }
    HandEngineBackend::setForApp(HandEngineBackend::images(folder));
  }

  Paths::ensureStateDirectory();
  AppDelegate delegate;
  if (delegate.applicationWillFinishLaunching(show ? SingleInstance::Message::show : SingleInstance::Message::activate) ==
      AppDelegate::Outcome::alreadyRunning)
    return 0;
  DebugLog::event(QStringLiteral("app_start"), {{QStringLiteral("version"), QStringLiteral(AMBREL_VERSION)},
                                               {QStringLiteral("log_dir"), DebugLog::logDirectory()}});

  AmbrelApp ambrel;
  if (SingleInstance* instance = delegate.singleInstance())
    QObject::connect(instance, &SingleInstance::activationRequested, &ambrel,
                     [&ambrel](SingleInstance::Message message) { ambrel.activate(message == SingleInstance::Message::show); });
  if (show) ambrel.activate(true);
  const int rc = app.exec();
  DebugLog::event(QStringLiteral("app_quit"));
  return rc;
}
