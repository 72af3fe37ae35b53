// alerts-probe: tries the native notifier and the alert feed by hand.
//   notify TITLE BODY [--secret VALUE]   posts through the session's notification server, prints
//                                        the server's name, its capabilities and the ids, then
//                                        "clicked" or "closed <reason>"
//   record KIND MESSAGE                  sessionFinished, windowOpened or fileConflict
//   list | read-all | clear              the feed of the current HOME
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>

#include "platform/dbus/desktop_notifications.h"
#include "alerts/alert_center.h"
#include "alerts/native_notifier.h"
#include "vault/env_redactor.h"
#include "kit/iso_date.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: alerts-probe notify TITLE BODY [--secret VALUE]\n"
               "       alerts-probe record sessionFinished|windowOpened|fileConflict MESSAGE\n"
               "       alerts-probe list | read-all | clear\n");
  return 2;
}

void print(const QString& line) {
  std::printf("%s\n", line.toLocal8Bit().constData());
  std::fflush(stdout);
}

void printFeed(const AlertCenter& feed) {
  for (const AlertEvent& event : feed.events())
    print(QStringLiteral("%1  %2  %3  %4  %5")
              .arg(event.id.toString(QUuid::WithoutBraces).toUpper(), IsoDate::format(event.at),
                   AlertKinds::kRaw.rawString(event.kind),
                   event.readAt ? QStringLiteral("read ") + IsoDate::format(*event.readAt) : QStringLiteral("unread"),
                   event.message));
  print(QStringLiteral("%1 unread").arg(feed.unreadCount()));
}

int notify(QCoreApplication& app, const QStringList& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--secret"))) return usage();
  if (args.size() == 4) EnvRedactor::updateSecrets({args[3]});
  NativeNotifier notifier;
  notifier.useBus(QDBusConnection::sessionBus());
  DesktopNotifications* server = notifier.server();
  if (!server->isConnected()) {
    print(QStringLiteral("no session bus"));
    return 1;
  }
  server->serverInformation([](std::optional<DesktopNotifications::ServerInformation> info) {
    print(info ? QStringLiteral("server: %1 (%2 %3)").arg(info->name, info->vendor, info->version)
               : QStringLiteral("server: none answers"));
  });
  server->capabilities([](const QStringList& capabilities) {
    print(QStringLiteral("capabilities: ") + capabilities.join(QLatin1Char(' ')));
  });
  notifier.send(args[0], args[1], [&app] {
    print(QStringLiteral("clicked"));
    app.exit(0);
  });
  const QString id = notifier.lastPostedId();
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (const std::optional<uint> serverId = notifier.serverId(id)) {
      poll.stop();
      print(QStringLiteral("id: %1 (server %2)").arg(id).arg(*serverId));
    } else if (notifier.pendingTapIds().isEmpty()) {
      print(QStringLiteral("refused by the server"));
      app.exit(1);
    }
  });
  poll.start();
  QObject::connect(server, &DesktopNotifications::notificationClosed, [&](uint serverId, uint reason) {
    if (notifier.serverId(id) != serverId) return;
    print(QStringLiteral("closed %1").arg(reason));
    app.exit(0);
  });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  if (command == QLatin1String("notify")) return notify(app, args);
  AlertCenter& feed = AlertCenter::shared();
  if (command == QLatin1String("record") && args.size() == 2) {
    const std::optional<AlertKind> kind = AlertKinds::kRaw.find(QStringView(args[0]));
    if (!kind) return usage();
    feed.record(*kind, args[1]);
  } else if (command == QLatin1String("read-all") && args.isEmpty()) {
    feed.markAllRead();
  } else if (command == QLatin1String("clear") && args.isEmpty()) {
    feed.clearAll();
  } else if (command != QLatin1String("list") || !args.isEmpty()) {
    return usage();
  }
  printFeed(feed);
  return 0;
}
