// Times vault sync over a store of 50 vaults × 20 variables in a folder this run creates:
// - an idle pass with the keys derived once (the pass's own work: manifest, snapshot of 50
//   records, plan, no writes);
// - a plan of 1,000 ids (500 on both sides, 250 only here, 250 only in the folder);
// - the longest pause of the main thread, seen by a 5 ms timer, during full passes whose
//   600,000-round derivation runs as the app runs it, against that derivation's own time.
//   bench_vault_sync [passes]      ($HOME is a temporary folder, given by run.sh)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

#include "../common/bench_vaults.h"
#include "platform/keychain/file_keychain.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_engine.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

void waitForPass(VaultSyncEngine& engine) {
  if (engine.status().kind != VaultSyncEngine::Status::Kind::syncing) return;
  QEventLoop loop;
  QObject::connect(&engine, &VaultSyncEngine::passEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

double planMs() {
  VaultSyncSnapshot local, remote;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QMap<QString, QDateTime> baseline;
  for (int i = 0; i < 1000; ++i) {
    EnvVault vault;
    vault.id = QStringLiteral("id-%1").arg(i, 4, 10, QLatin1Char('0'));
    vault.name = vault.id;
    vault.updatedAt = now;
    if (i < 750) local.entries.append({vault, QStringLiteral("here")});
    if (i < 500 || i >= 750) remote.entries.append({vault, QStringLiteral("there")});
    if (i < 500) baseline.insert(vault.id, now);
  }
  QList<double> samples;
  for (int run = 0; run < 30; ++run) {
    QElapsedTimer timer;
    timer.start();
    const auto plan = VaultSyncPlan::plan(local, remote, baseline, now);
    samples.append(double(timer.nsecsElapsed()) / 1e6);
    if (plan.baseline.size() != 1000) qFatal("plan lost ids");
  }
  return benchMedian(samples);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int passes = argc > 1 ? std::max(3, atoi(argv[1])) : 30;
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
  const QString home = QDir::homePath();
  QDir().mkpath(home + "/S");
  EnvVaultStore store;
  store.setVaults(benchVaults());
  store.save();
  VaultSyncEngine::setFolderOverride(home + "/S");
  FileKeychain keychain(home + "/keys");

  // The derivation, measured once as it runs in a pass.
  QElapsedTimer derivation;
  derivation.start();
  const auto derived = EnvVaultPortable::derive(QStringLiteral("a passphrase of the bench"), QByteArray(32, 's'), 600000);
  const double deriveMs = double(derivation.nsecsElapsed()) / 1e6;
  if (!std::holds_alternative<QByteArray>(derived)) return 1;

  // Keys derived once: every later derivation is answered from this cache, synchronously.
  QHash<QString, QByteArray> cache;
  VaultSyncEngine::Seams seams;
  seams.keychain = &keychain;
  seams.bookFile = home + "/vault-sync.json";
  seams.derive = [&cache](const QString& secret, const QByteArray& salt, qint64 rounds,
                          std::function<void(std::optional<QByteArray>)> done) {
    const QString key = secret + QString::fromLatin1(salt.toBase64()) + QString::number(rounds);
    if (!cache.contains(key)) cache.insert(key, std::get<QByteArray>(EnvVaultPortable::derive(secret, salt, rounds)));
    done(cache.value(key));
  };
  seams.readOnTheCallingThread = true;
  VaultSyncEngine engine(store, seams);
  if (!std::holds_alternative<QString>(engine.enableCreatingNewFolder(QStringLiteral("a passphrase of the bench"))))
    return 1;
  waitForPass(engine);
  QList<double> idle;
  for (int i = 0; i < passes; ++i) {
    QElapsedTimer timer;
    timer.start();
    engine.syncNow();
    idle.append(double(timer.nsecsElapsed()) / 1e6);
    if (engine.status().kind != VaultSyncEngine::Status::Kind::idle) return 1;
  }

  // Full passes as the app runs them: the derivation on its worker thread.
  VaultSyncEngine::Seams real = seams;
  real.derive = nullptr;
  real.readOnTheCallingThread = false;
  real.bookFile = home + "/vault-sync.json";
  VaultSyncEngine live(store, real);
  double longestGap = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.restart();
  });
  for (int i = 0; i < 3; ++i) {
    sinceTick.start();
    ticker.start(5);
    live.syncNow();
    waitForPass(live);
    ticker.stop();
  }

  out() << "derive 600000 rounds: " << QString::number(deriveMs, 'f', 1) << " ms\n";
  out() << "idle pass, keys derived once: median " << QString::number(benchMedian(idle), 'f', 2) << " ms (" << passes
        << " passes, target < 50 ms)\n";
  out() << "plan of 1000 ids: median " << QString::number(planMs(), 'f', 2) << " ms (target < 5 ms)\n";
  out() << "longest main-thread gap in a full pass: " << QString::number(longestGap, 'f', 1) << " ms (target < "
        << QString::number(deriveMs / 4, 'f', 1) << " ms, a quarter of the derivation)\n";
  out().flush();
  return 0;
}
