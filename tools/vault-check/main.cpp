// The vault store by hand, every value masked:
//   vault-check [--file PATH] list
//   vault-check [--file PATH] create NAME [KIND]
//   vault-check [--file PATH] set VAULT KEY      (the value on standard input)
//   vault-check [--file PATH] global VAULT on|off
//   vault-check [--file PATH] resolve DIR [--session ID]... [--choice KEY] [--base-url URL]
//   vault-check [--file PATH] export VAULT FILE    (passphrase on stdin; the file is written 0600)
//   vault-check [--file PATH] open FILE [--with-launch-names]
//                                                   (passphrase on stdin; imported as not global; a
//                                                   vault bringing names that change how programs
//                                                   start is refused without the flag; names that
//                                                   send the agent's requests elsewhere are named
//                                                   and imported; keys that are no name are left out)
// Without --file the store is ~/.ambrel/vaults.enc.json under the master key in the keyring.
// `list` marks "[held]" a variable that came by vault sync and reaches no card until the user
// allows it in the vault window; `resolve` leaves it out, as cards do.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "gateways/card_vault_resolution.h"
#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "vault/env_import_rows.h"
#include "vault/env_vault_portable.h"
#include "vault/opened_vault_rows.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "groups/work_group_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: vault-check [--file PATH] list\n"
           "       vault-check [--file PATH] create NAME [generic|openRouter|gateway|bedrock|vertex]\n"
           "       vault-check [--file PATH] set VAULT KEY   (the value on standard input)\n"
           "       vault-check [--file PATH] global VAULT on|off\n"
           "       vault-check [--file PATH] resolve DIR [--session ID]... [--choice KEY] [--base-url URL]\n"
           "       vault-check [--file PATH] export VAULT FILE\n"
           "       vault-check [--file PATH] open FILE [--with-launch-names]\n";
  out().flush();
  return 2;
}

// The value for `set`, from standard input so that it never shows in the process's arguments: a
// line typed without echo on a terminal, else everything read, less one closing line end.
QString secretFromStandardInput(const QString& key) {
  if (::isatty(STDIN_FILENO)) {
    std::cerr << "value for " << key.toStdString() << ": " << std::flush;
    termios saved{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
      termios silent = saved;
      silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (quiet) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    return QString::fromStdString(line);
  }
  QFile input;
  if (!input.open(stdin, QIODevice::ReadOnly)) return {};
  QByteArray bytes = input.readAll();
  if (bytes.endsWith('\n')) bytes.chop(1);
  if (bytes.endsWith('\r')) bytes.chop(1);
  return QString::fromUtf8(bytes);
}

QString stateText(const EnvVaultStore& store) {
  return store.state().isReady() ? QStringLiteral("ready")
                                 : QStringLiteral("locked(") + store.state().lockedBy->textForm() + u')';
}

void printVaults(const EnvVaultStore& store) {
  out() << "state " << stateText(store) << "\n";
  for (const EnvVault& vault : store.vaults()) {
    out() << vault.id << "  \"" << vault.name << "\"  " << (vault.kind ? VaultKinds::textForm(*vault.kind) : "-")
          << (vault.isGlobal ? "  [global]" : "") << "  #" << vault.colorHex.value_or("-") << "\n";
    const QStringList held = store.heldKeys(vault.id);
    for (const EnvVar& var : vault.vars)
      out() << "  " << var.key << "=" << EnvRedactor::mask() << (var.isEnabled ? "" : "  [off]")
            << (held.contains(var.key) ? "  [held]" : "") << "\n";
  }
}

QString matchText(const EnvResolver::GroupMatch& match) {
  switch (match.kind) {
    case EnvResolver::GroupMatch::Kind::none:
      return QStringLiteral("none");
    case EnvResolver::GroupMatch::Kind::one:
      return QStringLiteral("one ") + match.ids.first();
    case EnvResolver::GroupMatch::Kind::ambiguous:
      return QStringLiteral("ambiguous ") + match.ids.join(u',');
  }
  return {};
}

QString levelName(EnvResolver::Level level) {
  static const char* const names[] = {"global", "project", "group", "session", "card"};
  return QString::fromLatin1(names[static_cast<int>(level)]);
}

int resolve(EnvVaultStore& store, const QStringList& args) {
  if (args.isEmpty()) return usage();
  QStringList sessions;
  ModelChoice choice;
  std::optional<QString> baseURL;
  for (qsizetype i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return usage();
    if (args[i] == "--session") sessions.append(args[i + 1]);
    else if (args[i] == "--choice") choice = ModelChoice::fromStorageKey(args[i + 1]);
    else if (args[i] == "--base-url") baseURL = args[i + 1];
    else return usage();
  }
  // The folder's project and team are read from this HOME's workspaces and groups.
  WorkspaceStore workspaces;
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  const auto resolution = CardVaultResolution::resolve(UserStores{workspaces, groups, store}, args.first(), std::nullopt,
                                                       sessions, choice, baseURL);
  out() << "project " << matchText(resolution.projectMatch) << "\n";
  out() << "group " << matchText(resolution.groupMatch) << "\n";
  out() << "gateway " << (resolution.effectiveGateway ? resolution.effectiveGateway->id : "-") << "\n";
  for (const EnvVault& loser : resolution.gatewayLosers) out() << "shadowed gateway " << loser.id << "\n";
  for (const auto& applied : resolution.outcome.applied)
    out() << "  " << applied.key << "=" << EnvRedactor::mask() << "  from " << (applied.vaultId == EnvResolver::cardSourceId() ? QStringLiteral("card") : applied.vaultId)
          << " (" << levelName(applied.level) << ")\n";
  for (const auto& rejected : resolution.outcome.rejected)
    out() << "  rejected " << rejected.identity()
          << (rejected.reason == EnvResolver::Rejected::Reason::reserved ? " (reserved)" : " (invalid name)") << "\n";
  out() << "fingerprint " << resolution.outcome.fingerprint() << "\n";
  return 0;
}

// The passphrase: the first line of standard input, without its line break.
QString passphraseFromStdin() {
  QTextStream in(stdin);
  return in.readLine();
}

int exportTo(const EnvVaultStore& store, const QString& id, const QString& path) {
  const auto vault = store.vault(id);
  if (!vault) {
    out() << "no vault " << id << "\n";
    return 1;
  }
  const auto bytes = EnvVaultPortable::exportVault(*vault, passphraseFromStdin());
  QString error;
  if (!std::holds_alternative<QByteArray>(bytes) ||
      !AtomicFileWriter::write(path, std::get<QByteArray>(bytes), AtomicFileWriter::Options{0600, false, false}, &error)) {
    out() << "export failed " << error << "\n";
    return 1;
  }
  out() << "exported " << id << "\n";
  return 0;
}

// The names of `vault` to decide on, one a line: those that carry a mark, with its words, and the
// keys that are no name, left out. A name without a mark is not checked.
void printReview(const EnvVault& vault) {
  const EnvImportRows::Preview preview = EnvImportRows::preview(OpenedVaultRows::lines(vault), {}, {});
  for (const EnvImportRows::Ready& line : preview.prontas) {
    if (line.altersLaunch) out() << "  " << line.key << "  [changes how programs start]\n";
    if (line.sendsElsewhere) out() << "  " << line.key << "  [sends the agent's requests elsewhere]\n";
  }
  for (const EnvImportRows::Refused& line : preview.recusadas)
    out() << "  left out \"" << line.raw.chopped(1) << "\" (invalid name)\n";
}

int openFrom(EnvVaultStore& store, const QString& path, bool withLaunchNames) {
  // As the app reads a picked file: a FIFO, a device or a file too large to be a vault is refused
  // at once, never waited on.
  const std::optional<QByteArray> bytes = BoundedFile::read(path, EnvVaultPortable::maxFileBytes);
  if (!bytes) {
    out() << "cannot read " << path << "\n";
    return 1;
  }
  auto opened = EnvVaultPortable::open(*bytes, passphraseFromStdin());
  if (const auto* failure = std::get_if<EnvVaultPortable::Failure>(&opened)) {
    out() << (*failure == EnvVaultPortable::Failure::unreadable ? "not a vault file\n" : "wrong passphrase\n");
    return 1;
  }
  const EnvVault& vault = std::get<EnvVault>(opened);
  printReview(vault);
  const QStringList launchNames = EnvImportRows::launchAlteringKeys(
      EnvImportRows::preview(OpenedVaultRows::lines(vault), {}, {}), false);
  if (!launchNames.isEmpty() && !withLaunchNames) {
    out() << "refused: " << launchNames.join(u',')
          << " change how programs start; --with-launch-names imports them\n";
    return 1;
  }
  EnvVault chosen = OpenedVaultRows::chosen(vault, OpenedVaultRows::allTicked(vault));
  chosen.isGlobal = false;
  out() << "imported " << store.importVault(chosen).id << "\n";
  printVaults(store);
  return 0;
}

int run(QStringList args) {
  if (args.size() >= 2 && args.first() == "--file") {
    EnvVaultStore::setFileOverride(args[1]);
    args = args.mid(2);
  }
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  EnvVaultStore store;
  if (command == "list" && args.isEmpty()) {
    printVaults(store);
  } else if (command == "create" && (args.size() == 1 || args.size() == 2)) {
    const auto kind = args.size() == 2 ? VaultKinds::fromText(args[1]) : VaultKind::generic;
    if (!kind) return usage();
    const EnvVault made = store.create(args[0], *kind);
    out() << "created " << made.id << "\n";
    printVaults(store);
  } else if (command == "set" && args.size() == 2) {
    if (!store.vault(args[0])) {
      out() << "no vault " << args[0] << "\n";
      return 1;
    }
    store.upsert(args[1], secretFromStandardInput(args[1]), args[0]);
    printVaults(store);
  } else if (command == "global" && args.size() == 2 && (args[1] == "on" || args[1] == "off")) {
    if (!store.vault(args[0])) {
      out() << "no vault " << args[0] << "\n";
      return 1;
    }
    store.setGlobal(args[1] == "on", args[0]);
    printVaults(store);
  } else if (command == "export" && args.size() == 2) {
    return exportTo(store, args[0], args[1]);
  } else if (command == "open" && (args.size() == 1 || (args.size() == 2 && args[1] == "--with-launch-names"))) {
    if (openFrom(store, args[0], args.size() == 2) != 0) return 1;
  } else if (command == "resolve") {
    return resolve(store, args);
  } else {
    return usage();
  }
  out().flush();
  return store.state().isReady() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rc = run(app.arguments().mid(1));
  out().flush();
  return rc;
}
