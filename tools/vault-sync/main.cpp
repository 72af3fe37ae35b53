// Vault sync by hand, over the same engine, book and keychain as the app:
//   vault-sync [--folder DIR] create [--code-file F]   (a new recovery code written to F, mode
//                                                       0600; without F, an own passphrase is
//                                                       read from standard input)
//   vault-sync [--folder DIR] join --code-file F
//   vault-sync [--folder DIR] status | sync | disable | forget
// --folder sets the sync folder (the one that holds "ambrel") for this and later runs. No code,
// name or value is ever printed.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

#include <iostream>
#include <string>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_engine.h"

namespace {

// A recovery code file holds one line of 64 characters; a larger file is not one.
constexpr qint64 kCodeFileLimit = 4096;

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: vault-sync [--folder DIR] create [--code-file F]\n"
           "       vault-sync [--folder DIR] join --code-file F\n"
           "       vault-sync [--folder DIR] status|sync|disable|forget\n";
  out().flush();
  return 2;
}

QString statusName(const VaultSyncEngine::Status& status) {
  switch (status.kind) {
    case VaultSyncEngine::Status::Kind::off: return QStringLiteral("off");
    case VaultSyncEngine::Status::Kind::idle: return QStringLiteral("idle");
    case VaultSyncEngine::Status::Kind::syncing: return QStringLiteral("syncing");
    case VaultSyncEngine::Status::Kind::failed: return QStringLiteral("failed: ") + status.messageKey;
  }
  return QStringLiteral("?");
}

// The pass a create, a join or a sync started runs its derivation off the main thread.
void waitForPass(VaultSyncEngine& engine) {
  if (engine.status().kind != VaultSyncEngine::Status::Kind::syncing) return;
  QEventLoop loop;
  QObject::connect(&engine, &VaultSyncEngine::passEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

int printStatus(const VaultSyncEngine& engine) {
  out() << "status " << statusName(engine.status()) << "\n";
  out() << "last " << (engine.lastSyncedAt() ? engine.lastSyncedAt()->toString(Qt::ISODate) : QStringLiteral("never"))
        << "\n";
  if (engine.lastSummary()) out() << "summary " << *engine.lastSummary() << "\n";
  out() << "vaults " << engine.store().vaults().size() << " agreed " << engine.book().baseline.size()
        << " deleted " << engine.book().tombstones.size() << "\n";
  out().flush();
  return engine.status().kind == VaultSyncEngine::Status::Kind::failed ? 1 : 0;
}

int failed(const VaultSyncEngine::Error& error) {
  std::cerr << localized(VaultSyncEngine::messageKey(error)).toStdString() << "\n";
  return 1;
}

QString passphraseFromStandardInput() {
  if (::isatty(STDIN_FILENO)) std::cerr << "passphrase: " << std::flush;
  std::string line;
  std::getline(std::cin, line);
  return QString::fromStdString(line);
}

int create(VaultSyncEngine& engine, const QString& codeFile) {
  const std::optional<QString> own = codeFile.isEmpty() ? std::optional(passphraseFromStandardInput()) : std::nullopt;
  if (!codeFile.isEmpty() && QFileInfo::exists(codeFile)) {
    std::cerr << "the code file exists already\n";
    return 1;
  }
  const auto made = engine.enableCreatingNewFolder(own);
  if (const auto* error = std::get_if<VaultSyncEngine::Error>(&made)) return failed(*error);
  if (!codeFile.isEmpty() && !AtomicFileWriter::write(codeFile, std::get<QString>(made).toUtf8() + "\n")) {
    std::cerr << "the code could not be written; sync is on, and the code is in the keychain\n";
    return 1;
  }
  waitForPass(engine);
  return printStatus(engine);
}

int join(VaultSyncEngine& engine, const QString& codeFile) {
  // A FIFO or anything else that is not a small regular file is refused at once, never waited on.
  const std::optional<QByteArray> bytes = BoundedFile::read(codeFile, kCodeFileLimit);
  if (!bytes) {
    std::cerr << "cannot read the code file\n";
    return 1;
  }
  QString code = QString::fromUtf8(*bytes);
  while (code.endsWith(QLatin1Char('\n')) || code.endsWith(QLatin1Char('\r'))) code.chop(1);
  if (auto error = engine.enableJoiningExistingFolder(code)) return failed(*error);
  waitForPass(engine);
  return printStatus(engine);
}

int run(QStringList args) {
  if (args.size() >= 2 && args.first() == "--folder") {
    VaultSyncFolder::setConfiguredFolder(QFileInfo(args[1]).absoluteFilePath());
    args = args.mid(2);
  }
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  QString codeFile;
  if (args.size() == 2 && args[0] == "--code-file") codeFile = args[1];
  else if (!args.isEmpty()) return usage();
  EnvVaultStore vaults;
  VaultSyncEngine& engine = VaultSyncEngine::makeShared(vaults);
  if (command == "create") return create(engine, codeFile);
  if (command == "join" && !codeFile.isEmpty()) return join(engine, codeFile);
  if (!codeFile.isEmpty()) return usage();
  if (command == "status") return printStatus(engine);
  if (command == "sync") {
    if (engine.status().kind == VaultSyncEngine::Status::Kind::off) {
      std::cerr << "sync is off\n";
      return 1;
    }
    engine.syncNow();
    waitForPass(engine);
    return printStatus(engine);
  }
  if (command == "disable") {
    engine.disable();
    return printStatus(engine);
  }
  if (command == "forget") {
    if (auto error = engine.forgetEverythingAndDeleteCloudCopy()) return failed(*error);
    return printStatus(engine);
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  const int rc = run(app.arguments().mid(1));
  out().flush();
  return rc;
}
