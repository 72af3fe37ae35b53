// card-check: opens one agent card in a window, the way the cockpit starts it, and prints what the
// card launched: the agent's argument list, its MCP configuration and every environment variable
// the card added, changed or removed (vault values masked). On a supervised card a held Return
// prints the guard's prompt values and waits for "r" (run anyway) or "c" (cancel) on stdin.
//   card-check [--supervised] [--vault KEY=VALUE]... [--agent PATH] [DIR]
// --supervised starts the card with the standard supervisor configuration; --vault gives the card
// a vault holding those variables; --agent runs that program instead of the agent CLI found on
// this machine (the test fake, for instance); DIR is the card's folder (default: the current one).
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "bridge/agent_launch.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "shell/app_hooks.h"
#include "vault/owned_user_stores.h"

namespace {

QList<QByteArray> procStrings(pid_t pid, const char* what) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> parts = file.readAll().split('\0');
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  return parts;
}

void printLaunch(pid_t pid) {
  std::printf("argv:\n");
  QString mcpPath;
  const QList<QByteArray> argv = procStrings(pid, "cmdline");
  for (qsizetype i = 0; i < argv.size(); ++i) {
    std::printf("  %s\n", argv[i].constData());
    if (argv[i] == "--mcp-config" && i + 1 < argv.size()) mcpPath = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (!mcpPath.isEmpty()) {
    QFile config(mcpPath);
    if (config.open(QIODevice::ReadOnly))
      std::printf("mcp config (%s):\n  %s\n", qPrintable(mcpPath), EnvRedactor::redact(QString::fromUtf8(config.readAll())).toUtf8().constData());
  }
  const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
  QProcessEnvironment card;
  for (const QByteArray& entry : procStrings(pid, "environ")) {
    const qsizetype equals = entry.indexOf('=');
    if (equals > 0) card.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
  }
  std::printf("environment changed:\n");
  QStringList names = own.keys() + card.keys();
  names.sort();
  names.removeDuplicates();
  for (const QString& name : names) {
    if (!card.contains(name)) std::printf("  -%s\n", qPrintable(name));
    else if (!own.contains(name) || own.value(name) != card.value(name))
      std::printf("  +%s=%s\n", qPrintable(name), qPrintable(EnvRedactor::redact(card.value(name))));
  }
  std::fflush(stdout);
}

void printPrompt(const TendrelGuardPrompt& prompt) {
  const auto money = [](const std::optional<double>& value) {
    return value ? QStringLiteral("$%1").arg(*value, 0, 'f', 4) : QStringLiteral("-");
  };
  std::printf("held: %s\n", prompt.command ? qPrintable(TendrelCommands::rawValue(*prompt.command)) : "(cold cache)");
  std::printf("  prefixTokens %lld, costAfter %s, costIfUntouched %s, paybackTurns %s, rateInput %s, write x%.2f\n",
              qlonglong(prompt.prefixTokens), qPrintable(money(prompt.costAfter)), qPrintable(money(prompt.costIfUntouched)),
              prompt.paybackTurns ? qPrintable(QString::number(*prompt.paybackTurns)) : "-",
              prompt.rateInput ? qPrintable(QString::number(*prompt.rateInput)) : "-", prompt.writeMultiplier);
  std::printf("r = run anyway, c = cancel: ");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption supervised(QStringLiteral("supervised"), QStringLiteral("Start with the standard supervisor configuration."));
  const QCommandLineOption vault(QStringLiteral("vault"), QStringLiteral("A variable of the card's vault."), QStringLiteral("KEY=VALUE"));
  const QCommandLineOption agent(QStringLiteral("agent"), QStringLiteral("The agent program to run."), QStringLiteral("PATH"));
  parser.addOptions({supervised, vault, agent});
  parser.addPositionalArgument(QStringLiteral("dir"), QStringLiteral("The card's folder (default: the current one)."), QStringLiteral("[DIR]"));
  parser.process(app);

  if (parser.isSet(agent)) AgentLaunch::setClaudePathOverride(QFileInfo(parser.value(agent)).absoluteFilePath());
  EnvVault cardVault;
  cardVault.id = QStringLiteral("card-check");
  cardVault.name = cardVault.id;
  QStringList secrets;
  for (const QString& pair : parser.values(vault)) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals <= 0) {
      std::fprintf(stderr, "--vault wants KEY=VALUE, not %s\n", qPrintable(pair));
      return 2;
    }
    EnvVar var;
    var.key = pair.left(equals);
    var.value = pair.mid(equals + 1);
    cardVault.vars.append(var);
    secrets.append(var.value);
  }
  OwnedUserStores ownedStores;
  const UserStores stores = ownedStores.refs();
  stores.vaults.setVaults({cardVault});
  EnvRedactor::updateSecrets(secrets);

  CockpitSession::Creation creation;
  const QStringList positional = parser.positionalArguments();
  creation.cwd = QDir(positional.value(0, QDir::currentPath())).absolutePath();
  creation.name = QStringLiteral("card-check");
  creation.vaultIds = {cardVault.id};
  creation.ambrel = parser.isSet(supervised) ? AmbrelConfig::standard() : AmbrelConfig::off();
  CockpitSession card(creation);
  card.setUserStores(&stores);
  FocusAwareTerminalView owned(*card.terminal());
  FocusAwareTerminalView* view = &owned;
  view->setWindowTitle(QStringLiteral("card-check: %1").arg(creation.cwd));
  view->resize(900, 600);
  view->show();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &card, [&card, &input] {
    char answer = 0;
    if (::read(STDIN_FILENO, &answer, 1) != 1) {
      input.setEnabled(false);  // stdin closed: held Returns stay held until the window says
      return;
    }
    if (!card.pendingGuard()) return;
    if (answer == 'r') card.confirmGuardedCommand();
    else if (answer == 'c') card.cancelGuard();
    else return;
    std::printf("%s\n", answer == 'r' ? "ran" : "cancelled");
    std::fflush(stdout);
  });
  QObject::connect(&card, &CockpitSession::changed, &app, [&card, &app](const QString& property) {
    if (property == QLatin1String("pendingGuard") && card.pendingGuard()) printPrompt(*card.pendingGuard());
    if (property == QLatin1String("state") && card.state().kind == CockpitSession::State::Kind::exited) app.quit();
  });

  card.start();
  if (card.state().kind != CockpitSession::State::Kind::running) {
    std::fprintf(stderr, "the card did not start%s\n",
                 card.blockedReason() ? qPrintable(QStringLiteral(": ") + *card.blockedReason()) : "");
    return 1;
  }
  // Printed once the child has replaced itself with the agent: right after the fork its /proc
  // entry still shows this program.
  const pid_t pid = card.terminal()->processId();
  QTimer launched;
  launched.setInterval(50);
  QObject::connect(&launched, &QTimer::timeout, &app, [&launched, pid] {
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() ==
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
      return;
    launched.stop();
    printLaunch(pid);
  });
  launched.start();
  app.exec();
  return card.state().status.value_or(1);
}
