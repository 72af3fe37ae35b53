// ambrel: the tray application.
#include <QApplication>

#include <csignal>

#include "support/debug_log.h"
#include "support/file_descriptor_limit.h"
#include "support/paths.h"
#include "support/status_item.h"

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

  StatusItem statusItem;
  QObject::connect(&statusItem, &StatusItem::quitRequested, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  DebugLog::event(QStringLiteral("app_quit"));
  return rc;
}
