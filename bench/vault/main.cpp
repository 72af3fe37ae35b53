// Times one `setValue` over a store of 50 vaults × 20 variables (seal, atomic write and publish to
// the redactor, as every keystroke in the vault window costs) and one card's `resolve` over it.
//   bench_vault override [edits]   the key from the test hook, the keychain untouched
//   bench_vault keyring [edits]    the key from the Secret Service on the session bus
// The store file lives in $HOME/.ambrel (run.sh gives a temporary HOME).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <ctime>

#include "gateways/card_vault_resolution.h"
#include "vault/env_vault_crypto.h"
#include "groups/work_group_store.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "../common/thread_cpu.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

double percentile(QList<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples.at(std::min<qsizetype>(samples.size() - 1, qsizetype(p * double(samples.size()))));
}

void report(const QString& what, const QList<double>& ms) {
  out() << what << ": median " << QString::number(percentile(ms, 0.5), 'f', 3) << " ms, p95 "
        << QString::number(percentile(ms, 0.95), 'f', 3) << " ms, max "
        << QString::number(*std::max_element(ms.begin(), ms.end()), 'f', 3) << " ms (" << ms.size() << " runs)\n";
  out().flush();
}

QList<EnvVault> generated() {
  QList<EnvVault> vaults;
  for (int v = 0; v < 50; ++v) {
    EnvVault vault;
    vault.id = QStringLiteral("vault-%1").arg(v);
    vault.name = vault.id;
    vault.isGlobal = v % 10 == 0;
    vault.kind = v == 0 ? VaultKind::gateway : VaultKind::generic;
    vault.createdAt = vault.updatedAt = QDateTime::currentDateTimeUtc();
    for (int k = 0; k < 20; ++k)
      vault.vars.append(EnvVar{QUuid::createUuid(), QStringLiteral("KEY_%1_%2").arg(v).arg(k),
                               QStringLiteral("value-%1-%2-0123456789abcdef").arg(v).arg(k), k % 7 != 0});
    vaults.append(vault);
  }
  return vaults;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const bool keyring = !args.isEmpty() && args.first() == QStringLiteral("keyring");
  const int edits = args.size() > 1 ? args[1].toInt() : 200;
  if (!keyring) EnvVaultCrypto::setKeyOverride(QByteArray(32, 'b'));

  EnvVaultStore store;
  store.setVaults(generated());
  store.save();
  if (!store.state().isReady()) {
    out() << "the store is locked: " << store.state().lockedBy->textForm() << "\n";
    return 1;
  }
  const EnvVault target = store.vaults().at(17);
  QList<double> editMs, editCpuMs;
  QElapsedTimer timer;
  for (int i = 0; i < edits; ++i) {
    const double cpu = benchcommon::threadCpuMs();
    timer.start();
    store.setValue(QStringLiteral("typed-%1").arg(i), target.vars.at(i % 20).id, target.id);
    editMs.append(double(timer.nsecsElapsed()) / 1e6);
    editCpuMs.append(benchcommon::threadCpuMs() - cpu);
  }
  if (!store.state().isReady()) {
    out() << "an edit locked the store: " << store.state().lockedBy->textForm() << "\n";
    return 1;
  }
  const QString edit = keyring ? QStringLiteral("setValue, key from the keyring") : QStringLiteral("setValue, key override");
  report(edit, editMs);
  report(edit + QStringLiteral(", processor time of this thread"), editCpuMs);
  out() << "sealed file " << QFileInfo(EnvVaultStore::file()).size() << " bytes\n";

  const QStringList session{QStringLiteral("vault-3"), QStringLiteral("vault-0"), QStringLiteral("vault-41")};
  QList<double> resolveMs;
  WorkspaceStore workspaces;
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  const UserStores stores{workspaces, groups, store};
  for (int i = 0; i < 2000; ++i) {
    timer.start();
    const auto resolution = CardVaultResolution::resolve(stores, QStringLiteral("/tmp"), std::nullopt, session,
                                                         ModelChoice::openRouter(QStringLiteral("m"), 1000), std::nullopt);
    resolveMs.append(double(timer.nsecsElapsed()) / 1e6);
    if (resolution.outcome.applied.isEmpty()) return 1;
  }
  report(QStringLiteral("resolve of one card (5 global + 3 card vaults)"), resolveMs);
  return 0;
}
