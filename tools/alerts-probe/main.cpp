// alerts-probe: tries the native notifier and the alert feed by hand.
//   notify TITLE BODY [--secret VALUE]   posts through the session's notification server, prints
//                                        the server's name, its capabilities and the ids, then
//                                        "clicked" or "closed <reason>"
//   record KIND MESSAGE                  sessionFinished, windowOpened or fileConflict
//   list | read-all | clear              the feed of the current HOME
//   webhooks set                         reads ntfyURL=, telegramToken=, telegramChatId=, teamsURL=
//                                        and teamsStyle= lines on stdin and seals them
//   webhooks show                        availability and "set"/"empty" per field
//   webhooks send MESSAGE [--channels L] sends to the configured targets, prints successes/targets
//   webhooks link                        prints a code to send to the bot, waits for it, saves the chat
//   window arm SECONDS [--channels L]    arms the real usage-window alarm, prints each channel fired
// Secrets are taken on stdin only and never printed. L: comma-separated native, screenAlert,
// ntfy, telegram, teams.
#include <QApplication>
#include <QDBusConnection>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/dbus/desktop_notifications.h"
#include "alerts/alert_center.h"
#include "alerts/alert_channels.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "kit/toaster.h"
#include "kit/widgets/toast_panel.h"
#include "vault/env_redactor.h"
#include "kit/text/iso_date.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: alerts-probe notify TITLE BODY [--secret VALUE]\n"
               "       alerts-probe record sessionFinished|windowOpened|fileConflict MESSAGE\n"
               "       alerts-probe list | read-all | clear\n"
               "       alerts-probe webhooks set|show|link\n"
               "       alerts-probe webhooks send MESSAGE [--channels LIST]\n"
               "       alerts-probe window arm SECONDS [--channels LIST]\n");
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

// "--channels a,b" taken out of `args`; none when absent, an empty choice when it names nothing known.
std::optional<MegaphoneChannels> takeChannels(QStringList& args) {
  const qsizetype at = args.indexOf(QStringLiteral("--channels"));
  if (at < 0 || at + 1 >= args.size()) return std::nullopt;
  MegaphoneChannels channels;
  for (const QString& name : args[at + 1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (name == QLatin1String("native")) channels.native = true;
    if (name == QLatin1String("screenAlert")) channels.screenAlert = true;
    if (name == QLatin1String("ntfy")) channels.ntfy = true;
    if (name == QLatin1String("telegram")) channels.telegram = true;
    if (name == QLatin1String("teams")) channels.teams = true;
  }
  args.remove(at, 2);
  return channels;
}

QString channelNames(const MegaphoneChannels& c) {
  QStringList names;
  if (c.native) names << QStringLiteral("native");
  if (c.screenAlert) names << QStringLiteral("screenAlert");
  if (c.ntfy) names << QStringLiteral("ntfy");
  if (c.telegram) names << QStringLiteral("telegram");
  if (c.teams) names << QStringLiteral("teams");
  return names.join(QLatin1Char(','));
}

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString setOrEmpty(const QString& value) { return value.isEmpty() ? QStringLiteral("empty") : QStringLiteral("set"); }

void showWebhooks(const WebhookBundle& bundle) {
  const AlertChannelAvailability a = bundle.availability();
  print(QStringLiteral("availability: native %1, screenAlert %2, ntfy %3, telegram %4, teams %5")
            .arg(yesNo(a.native), yesNo(a.screenAlert), yesNo(a.ntfy), yesNo(a.telegram), yesNo(a.teams)));
  print(QStringLiteral("ntfyURL: ") + setOrEmpty(bundle.ntfyURL));
  print(QStringLiteral("telegramToken: ") + setOrEmpty(bundle.telegramToken));
  print(QStringLiteral("telegramChatId: ") + setOrEmpty(bundle.telegramChatId.value_or(QString())));
  print(QStringLiteral("teamsURL: ") + setOrEmpty(bundle.teamsURL));
  print(QStringLiteral("teamsStyle: ") +
        (bundle.teamsStyle ? AlertProviders::kStyleRaw.rawString(*bundle.teamsStyle) : QStringLiteral("none")));
}

int setWebhooks() {
  WebhookConfigStore& store = WebhookConfigStore::shared();
  store.load();
  WebhookBundle bundle = store.bundle();
  QTextStream in(stdin);
  for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1);
    if (key == QLatin1String("ntfyURL")) bundle.ntfyURL = value;
    else if (key == QLatin1String("telegramToken")) bundle.telegramToken = value;
    else if (key == QLatin1String("telegramChatId")) bundle.telegramChatId = value.isEmpty() ? std::nullopt : std::optional(value);
    else if (key == QLatin1String("teamsURL")) bundle.teamsURL = value;
    else if (key == QLatin1String("teamsStyle")) bundle.teamsStyle = AlertProviders::kStyleRaw.find(QStringView(value));
    else print(QStringLiteral("unknown field: ") + key);
  }
  store.save(bundle);
  showWebhooks(bundle);
  return 0;
}

int sendWebhooks(QCoreApplication& app, QStringList args) {
  const MegaphoneChannels channels = takeChannels(args).value_or(MegaphoneChannels{false, false, true, true, true});
  if (args.size() != 1) return usage();
  WebhookConfigStore& store = WebhookConfigStore::shared();
  store.load();
  AlertChannels::sendWebhooks(store.bundle().configs(channels), args[0], [&app](int successes, int targets) {
    print(QStringLiteral("%1/%2").arg(successes).arg(targets));
    app.exit(successes == targets ? 0 : 1);
  });
  return app.exec();
}

int linkTelegram(QCoreApplication& app) {
  WebhookConfigStore& store = WebhookConfigStore::shared();
  store.load();
  if (!AlertChannels::extractTelegramToken(store.bundle().telegramToken)) {
    print(QStringLiteral("no bot token: run `webhooks set` with telegramToken= first"));
    return 1;
  }
  const QString code = AlertChannels::makeLinkCode();
  print(QStringLiteral("send this code to the bot: ") + code);
  int tries = 0;
  QTimer poll;
  poll.setInterval(3000);
  const auto ask = [&] {
    if (++tries > 100) {
      print(QStringLiteral("no chat sent the code"));
      app.exit(1);
      return;
    }
    AlertChannels::resolveTelegramChatId(store.bundle().telegramToken, code, [&](std::optional<QString> chat) {
      if (!chat) return;
      poll.stop();
      WebhookBundle bundle = store.bundle();
      bundle.telegramChatId = *chat;
      store.save(bundle);
      print(QStringLiteral("linked: the chat is saved"));
      app.exit(0);
    });
  };
  QObject::connect(&poll, &QTimer::timeout, ask);
  poll.start();
  ask();
  return app.exec();
}

int armWindow(QApplication& app, QStringList args) {
  const std::optional<MegaphoneChannels> chosen = takeChannels(args);
  bool seconds = false;
  const int after = args.size() == 2 && args[0] == QLatin1String("arm") ? args[1].toInt(&seconds) : 0;
  if (!seconds) return usage();
  NativeNotifier::shared().useBus(QDBusConnection::sessionBus());
  ToastPanel panel(Toaster::shared());
  QObject::connect(&Toaster::shared(), &Toaster::presented, [](const QString& text) { print(QStringLiteral("toast: ") + text); });
  WindowWatch watch([] { print(QStringLiteral("cockpit revealed")); });
  if (chosen) watch.setChannels(*chosen);
  print(QStringLiteral("channels: ") + channelNames(watch.channels()));
  QObject::connect(&watch, &WindowWatch::fired, [&app](const QDateTime&, const MegaphoneChannels& channels) {
    for (const QString& name : channelNames(channels).split(QLatin1Char(','), Qt::SkipEmptyParts)) print(QStringLiteral("fired: ") + name);
    // Time for the screen alert and the webhook batch before the probe ends.
    QTimer::singleShot(12000, &app, [&app] { app.exit(0); });
  });
  watch.setLastKnownResetAt(QDateTime::currentDateTimeUtc().addSecs(after));
  watch.armIfPending();
  if (!watch.armedResetAt()) {
    print(QStringLiteral("not armed: no channel chosen"));
    return 1;
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Only the alarm shows toasts, and only it needs a display.
  if (argc > 1 && std::strcmp(argv[1], "window") == 0) {
    QApplication app(argc, argv);
    return armWindow(app, app.arguments().mid(2));
  }
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  if (command == QLatin1String("notify")) return notify(app, args);
  if (command == QLatin1String("webhooks") && !args.isEmpty()) {
    const QString what = args.takeFirst();
    if (what == QLatin1String("set") && args.isEmpty()) return setWebhooks();
    if (what == QLatin1String("show") && args.isEmpty()) {
      WebhookConfigStore::shared().load();
      showWebhooks(WebhookConfigStore::shared().bundle());
      return 0;
    }
    if (what == QLatin1String("send")) return sendWebhooks(app, args);
    if (what == QLatin1String("link") && args.isEmpty()) return linkTelegram(app);
    return usage();
  }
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
