// cockpit-store: runs the app's cockpit store as if the cockpit window held its poll, so that a
// person can watch cards pair with their agent sessions, read ~/.ambrel/cockpit.json and see the
// cards come back asleep in the next run. After every tick it prints one line per card:
//   [index] name  state  pid  paired-session-id  MiB  CPU%
// Commands on standard input, one per line:
//   new DIR      an agent card in DIR          shell DIR    a shell card in DIR
//   wake N       starts the sleeping card N    layout NAME  one, two, four or dynamic
//   drawer N     opens or closes card N's drawer (a shell opens in an empty one)
//   close N      closes card N and its shells  sleep N      puts card N to sleep
//   rename N NAME  renames card N (an agent through its socket, else as a nickname)
//   link N M     card N feeds card M           broadcast TEXT  types TEXT into every top card
//   targets      the cards the agent bridge sees
//   fork N                            card N forked beside it
//   fork-worktree N BRANCH BASE       card N forked into a new worktree of its folder's repository
//   handoff N focused|full [DIR]      card N handed to a fresh agent (in DIR)
//   handoff-worktree N BRANCH BASE MODE  the same into a new worktree
//   resume SID DIR NAME               the session SID of the catalog opened in DIR
//   relaunch N                        card N replaced in place
//   external                          the agent sessions outside the cockpit
//   fork-external K                   external session K forked into a card
//   worktree new MAINROOT NAME BASE   a card in a new worktree on branch NAME from BASE
//   worktree existing MAINROOT BRANCH a card in BRANCH's worktree
//   review N M                        card M asked to review card N's recent changes
//   notify N CHANNEL...               card N's finish notice goes out on the channels named
//                                     (native, screen, ntfy, telegram, teams; none: off)
//   stopped N                         card N's agent session reports the end of a turn, as its
//                                     stop hook does in the app
//   preflight DIR [--model M]         asks for a supervised card in DIR and prints its preflight:
//                                     the hazards, the warm cards it could fork, the context audit
//   confirm [--fork N]                starts the waiting supervised card, fresh or forking card N
//   A resume conflict or an unapproved setup script asks on standard input.
//   quit         ends every card and exits (so does the end of input)
// To try it in a scratch home: HOME=$(mktemp -d), with the fake agent copied to
// $HOME/.local/bin/claude. Without a display, set QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <utility>
#include <unistd.h>

#include <QDBusConnection>

#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "bridge/channel_client.h"
#include "kit/toaster.h"
#include "kit/widgets/toast_panel.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_typing.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/finish_notices.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "shell/app_hooks.h"
#include "birth_commands.h"
#include "preflight_commands.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

QString stateText(const CockpitSession& card) {
  if (card.isDeferred()) return QStringLiteral("asleep");
  switch (card.state().kind) {
    case CockpitSession::State::Kind::starting: return QStringLiteral("starting");
    case CockpitSession::State::Kind::running: return QStringLiteral("running");
    case CockpitSession::State::Kind::exited:
      return card.state().status ? QStringLiteral("exited(%1)").arg(*card.state().status) : QStringLiteral("exited");
  }
  return {};
}

void printCards(const CockpitStore& store) {
  out() << "-- tick " << store.poll().navigatorClockTick() << ", " << store.registry().sessions().size() << " card(s)\n";
  for (qsizetype i = 0; i < store.registry().sessions().size(); ++i) {
    const CockpitSession& card = *store.registry().sessions().at(i);
    const auto live = store.live().resolved().constFind(card.id());
    const auto sample = store.live().samples().constFind(card.id());
    out() << QStringLiteral("[%1] %2  %3  pid %4  %5  %6 MiB  %7 %")
                 .arg(i)
                 .arg(card.localName().value_or(card.requestedName()), stateText(card))
                 .arg(card.terminal() ? card.terminal()->processId() : 0)
                 .arg(live != store.live().resolved().cend() ? live->sessionId : QStringLiteral("-"))
                 .arg(sample != store.live().samples().cend() ? double(sample->residentBytes) / 1048576.0 : 0.0, 0, 'f', 1)
                 .arg(sample != store.live().samples().cend() ? sample->cpuFraction * 100.0 : 0.0, 0, 'f', 1)
          << "\n";
  }
  out().flush();
}

void quit(CockpitStore& store) {
  store.terminateAll();
  QCoreApplication::quit();
}

// Card N of the list, or null.
CockpitSession* cardAt(const CockpitStore& store, const QString& text) {
  bool ok = false;
  const int index = text.toInt(&ok);
  return ok && index >= 0 && index < store.registry().sessions().size() ? store.registry().sessions().at(index) : nullptr;
}

void say(const QString& text) {
  out() << text << "\n";
  out().flush();
}

bool renameCard(CockpitStore& store, const QString& argument) {
  CockpitSession* card = cardAt(store, argument.section(QLatin1Char(' '), 0, 0));
  const QString name = argument.section(QLatin1Char(' '), 1);
  if (!card || name.trimmed().isEmpty()) return false;
  if (card->program().isShell()) {
    say(store.names().renameShell(*card, name) ? QStringLiteral("renamed") : QStringLiteral("not renamed"));
    return true;
  }
  const auto live = store.live().resolved().constFind(card->id());
  if (live == store.live().resolved().cend()) {
    say(QStringLiteral("error: card has no live session yet"));
    return true;
  }
  say(store.names().rename(live->sessionId, name) ? QStringLiteral("renamed") : QStringLiteral("nicknamed"));
  return true;
}

bool linkCards(CockpitStore& store, const QString& argument) {
  CockpitSession* from = cardAt(store, argument.section(QLatin1Char(' '), 0, 0));
  CockpitSession* to = cardAt(store, argument.section(QLatin1Char(' '), 1).trimmed());
  if (!from || !to) return false;
  say(store.links().link(from->id(), to->id()) ? QStringLiteral("linked") : QStringLiteral("refused: self-link or cycle"));
  return true;
}

void broadcastText(CockpitStore& store, const QString& text) {
  QSet<QUuid> ids;
  for (const CockpitSession* card : store.typing().broadcastableSessions()) ids.insert(card->id());
  const auto result = store.typing().broadcast(text, ids);
  say(QStringLiteral("sent %1, skipped [%2]").arg(result.sent).arg(result.skipped.join(QStringLiteral(", "))));
}

// "notify N CHANNEL...": the card's finish-notice channels.
bool notifyCard(CockpitStore& store, const QStringList& words) {
  CockpitSession* card = words.isEmpty() ? nullptr : cardAt(store, words.first());
  if (!card) return false;
  MegaphoneChannels channels;
  for (const QString& name : words.mid(1)) {
    if (name == QLatin1String("native")) channels.native = true;
    else if (name == QLatin1String("screen")) channels.screenAlert = true;
    else if (name == QLatin1String("ntfy")) channels.ntfy = true;
    else if (name == QLatin1String("telegram")) channels.telegram = true;
    else if (name == QLatin1String("teams")) channels.teams = true;
    else if (name != QLatin1String("none")) return false;
  }
  store.finishNotices().setNotifyChannels(channels, *card);
  say(channels.any() ? QStringLiteral("notice channels set") : QStringLiteral("notice channels off"));
  return true;
}

bool reportStop(CockpitStore& store, const QString& argument) {
  CockpitSession* card = cardAt(store, argument);
  if (!card) return false;
  const auto live = store.live().resolved().constFind(card->id());
  if (live == store.live().resolved().cend()) {
    say(QStringLiteral("error: card has no live session yet"));
    return true;
  }
  store.finishNotices().agentFinished(live->sessionId, {});
  store.cacheBars().armCacheBarFromTranscript(live->sessionId, {});
  say(QStringLiteral("stop reported"));
  return true;
}

void printTargets() {
  const QList<AgentTarget> targets = ChannelClient::cockpitTargets();
  say(QStringLiteral("-- %1 target(s)").arg(targets.size()));
  for (const AgentTarget& target : targets) say(target.id + QStringLiteral("  ") + target.name + QStringLiteral("  ") + target.cwd);
}

// One command line; false for one that is not understood.
bool run(CockpitStore& store, BirthCommands& births, const QString& line) {
  const QString command = line.section(QLatin1Char(' '), 0, 0);
  const QString argument = line.section(QLatin1Char(' '), 1).trimmed();
  const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (births.run(command, words) || PreflightCommands::run(store, command, words)) return true;
  if (command == QLatin1String("quit") && argument.isEmpty()) {
    quit(store);
    return true;
  }
  if ((command == QLatin1String("new") || command == QLatin1String("shell")) && !argument.isEmpty()) {
    std::optional<QString> folder = argument;
    store.births().pickFolder = [folder](const QString&) mutable { return std::exchange(folder, std::nullopt); };
    if (command == QLatin1String("new"))
      store.births().newSession(AmbrelConfig::off());
    else
      store.births().newShell();
    return true;
  }
  if (command == QLatin1String("wake")) {
    bool ok = false;
    const int index = argument.toInt(&ok);
    if (!ok || index < 0 || index >= store.registry().sessions().size()) return false;
    store.restore().wakeIfNeeded(store.registry().sessions().at(index)->id());
    return true;
  }
  if (command == QLatin1String("drawer") || command == QLatin1String("close") || command == QLatin1String("sleep")) {
    CockpitSession* card = cardAt(store, argument);
    if (!card) return false;
    if (command == QLatin1String("drawer"))
      store.drawers().toggleTerminalDrawer(card->id());
    else if (command == QLatin1String("close"))
      store.lifecycle().close(*card);
    else
      store.lifecycle().sleep(*card);
    return true;
  }
  if (command == QLatin1String("rename")) return renameCard(store, argument);
  if (command == QLatin1String("link")) return linkCards(store, argument);
  if (command == QLatin1String("broadcast") && !argument.isEmpty()) {
    broadcastText(store, argument);
    return true;
  }
  if (command == QLatin1String("targets") && argument.isEmpty()) {
    printTargets();
    return true;
  }
  if (command == QLatin1String("notify")) return notifyCard(store, argument.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  if (command == QLatin1String("stopped")) return reportStop(store, argument);
  if (command == QLatin1String("layout")) {
    const auto layout = CockpitGrid::layoutFromRaw(argument);
    if (!layout) return false;
    store.layout().setLayout(*layout);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  // Finish notices show as in the app: toasts on screen, notifications on the session's server.
  ToastPanel toasts(Toaster::shared());
  NativeNotifier::shared().useBus(QDBusConnection::sessionBus());
  WebhookConfigStore::shared().load();
  CockpitStore store;
  AppHooks::installCockpitSeams(store);  // the cockpit's targets, as the app installs them
  QObject::connect(&store.poll(), &CockpitPoll::navigatorClockTickChanged, &store, [&store] { printCards(store); });
  store.poll().acquirePoll(CockpitPoll::PollHolder::cockpitWindow);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  BirthCommands births(store, pending);
  QObject::connect(&input, &QSocketNotifier::activated, &store, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      quit(store);
      return;
    }
    pending.append(buffer, n);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QString line = QString::fromUtf8(pending.left(end)).trimmed();
      pending.remove(0, end + 1);
      if (!line.isEmpty() && !run(store, births, line)) {
        out() << "error: unknown command: " << line << "\n";
        out().flush();
      }
    }
  });
  return app.exec();
}
