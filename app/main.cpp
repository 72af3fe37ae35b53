// ambrel: the tray application.
#include <QApplication>

#include <csignal>

#include "support/analytics.h"
#include "support/child_process_ledger.h"
#include "support/debug_log.h"
#include "support/file_descriptor_limit.h"
#include "support/paths.h"
#include "support/sprite_library.h"
#include "support/status_item.h"
#include "support/test_host.h"

int main(int argc, char** argv) {
  // A peer or child that went away must never end the app through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  FileDescriptorLimit::aplicar();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(AMBREL_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  Paths::ensureStateDirectory();
  DebugLog::event(QStringLiteral("app_start"), {{QStringLiteral("version"), QStringLiteral(AMBREL_VERSION)},
                                               {QStringLiteral("log_dir"), DebugLog::logDirectory()}});
  // Card processes that outlived an earlier run of the app are ended with their trees.
  if (!TestHost::isRunning()) {
    const auto sweep = ChildProcessLedger::varrerOrfaos();
    if (sweep.encerrados > 0)
      DebugLog::event(QStringLiteral("launch_orphans_ended"),
                      {{QStringLiteral("quantas"), QString::number(sweep.encerrados)}});
    // The radial menu's mascot is decoded before the menu first opens.
    SpriteLibrary::shared().preload({SpriteAnimationIDs::allCases.begin(), SpriteAnimationIDs::allCases.end()}, 192.0);
  }

  StatusItem statusItem;
  QObject::connect(&statusItem, &StatusItem::quitRequested, &app, &QCoreApplication::quit);
  // Silent unless the build carries an analytics key and host.
  Analytics::shared().activate();
  Analytics::shared().recordLaunch();
  const int rc = app.exec();
  DebugLog::event(QStringLiteral("app_quit"));
  return rc;
}
