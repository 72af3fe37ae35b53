// A FIFO planted at each store path the app reads, loaded through the store's own class: no
// store blocks on it; each sets it aside (renamed, so the next save writes a plain file) and the
// user is told through the notifier the composition root installs. The vault instead stays
// locked with the path untouched, as for any envelope it cannot read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "alerts/alert_center.h"
#include "alerts/webhook_config_store.h"
#include "bridge/channel_client.h"
#include "groups/announced_memory.h"
#include "kit/desktop/desktop_entry.h"
#include "phone/mobile_pairing_token.h"
#include "shell/login_item.h"
#include "vault/sync/vault_sync_book.h"
#include "catalog/session_prefs.h"
#include "cockpit/cockpit_prefs.h"
#include "groups/lease_store.h"
#include "groups/work_group_store.h"
#include "notes/scratchpad_store.h"
#include "report/report_prefs.h"
#include "shell/app_container.h"
#include "usage/quota_history_file.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "kit/process/child_process_ledger.h"
#include "kit/corrupt_store.h"
#include "support/fifo_watchdog.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

bool isFifo(const QString& path) {
  struct stat st{};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct StoreCase {
  const char* name;
  QString path;
  std::function<void(const QString& path)> load;
  bool setAside;  // false: the store keeps the path as it is (the vault)
};

QList<StoreCase> storeCases(const QString& root) {
  return {
      {"cockpit", root + "/cockpit.json",
       [](const QString& p) {
         CockpitPrefs::setFileOverride(p);
         CockpitPrefs prefs;
         CockpitPrefs::setFileOverride(std::nullopt);
       },
       true},
      {"session prefs", root + "/session-prefs.json", [](const QString& p) { SessionPrefs prefs(p); }, true},
      {"groups index", root + "/groups/index.json",
       [root](const QString&) { WorkGroupStore store(root + "/groups"); }, true},
      {"alerts", root + "/alerts.jsonl",
       [](const QString& p) {
         AlertCenter::setFileOverride(p);
         AlertCenter center;
         AlertCenter::setFileOverride(std::nullopt);
       },
       true},
      {"workspaces", root + "/workspaces.json", [](const QString& p) { WorkspaceStore store(p); }, true},
      {"worktree ledger", root + "/worktrees.json",
       [](const QString& p) {
         WorktreeLedger::setFileOverride(p);
         WorktreeLedger ledger;
         WorktreeLedger::setFileOverride(std::nullopt);
       },
       true},
      {"report prefs", root + "/report-prefs.json", [](const QString& p) { ReportPrefs prefs(p); }, true},
      {"leases", root + "/groups/leases.json", [](const QString& p) { LeaseStore store(p); }, true},
      {"notes index", root + "/notes/index.json",
       [root](const QString&) { ScratchpadStore store(root + "/notes"); }, true},
      {"quota history", root + "/usage-quota.jsonl",
       [](const QString& p) { QuotaHistoryFile(p).samples(QDateTime::currentDateTimeUtc()); }, true},
      {"child process ledger", root + "/children.json",
       [](const QString& p) {
         ChildProcessLedger::setFileOverride(p);
         ChildProcessLedger::varrerOrfaos();
         ChildProcessLedger::setFileOverride(std::nullopt);
       },
       true},
      {"vault sync book", root + "/vault-sync.json", [](const QString& p) { VaultSyncBook::load(p); }, true},
      {"alert webhook", root + "/alert-webhook.enc.json",
       [](const QString& p) {
         WebhookConfigStore::setFileOverride(p);
         WebhookConfigStore store;
         store.load();
         EXPECT_TRUE(store.loaded());  // set aside, so the next save is not refused
         WebhookConfigStore::setFileOverride(std::nullopt);
       },
       true},
      {"announced conflicts", root + "/conflict-announced.json",
       [](const QString& p) { AnnouncedMemory(p).load(QDateTime::currentDateTimeUtc()); }, true},
      {"vault", root + "/vaults.enc.json",
       [](const QString& p) {
         EnvVaultStore::setFileOverride(p);
         EnvVaultStore store;
         EXPECT_FALSE(store.state().isReady());
         EnvVaultStore::setFileOverride(std::nullopt);
       },
       false},
  };
}

TEST(StoreFifoTest, EveryStoreLoadsPastAFifoAndSetsItAside) {
  const QString root = testenv::home() + "/.ambrel";
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
  QStringList told;
  CorruptStore::setNotifier([&](const QString& store, const QString&) { told << store; });
  for (const StoreCase& store : storeCases(root)) {
    SCOPED_TRACE(store.name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.path).constData(), 0600), 0);
    EXPECT_TRUE(testenv::finishesPastFifo(store.path, [&] { store.load(store.path); }));
    EXPECT_EQ(isFifo(store.path), !store.setAside);
    if (store.setAside) {
      const QFileInfo info(store.path);
      const QStringList asides = info.dir().entryList({info.completeBaseName().section('.', 0, 0) + ".*.corrupt.json"},
                                                      QDir::System | QDir::Files);
      EXPECT_EQ(asides.size(), 1) << asides.join(' ').toStdString();
    }
  }
  CorruptStore::setNotifier({});
  EnvVaultCrypto::setKeyOverride(std::nullopt);
  // The cockpit tells in its own words; every other store set aside goes through the notifier.
  EXPECT_TRUE(told.contains(root + "/groups/index.json")) << told.join(' ').toStdString();
  EXPECT_TRUE(told.contains(root + "/alerts.jsonl"));
  EXPECT_TRUE(told.contains(root + "/session-prefs.json"));
  EXPECT_EQ(QSet<QString>(told.cbegin(), told.cend()).size(), told.size());  // once per store
}

// Files other programs own (the desktop's autostart and applications folders, the agent's
// settings, tokens a helper writes): a FIFO there reads as absent and is left where it is.
struct ForeignCase {
  const char* name;
  QString path;
  std::function<void(const QString& path)> read;
};

TEST(StoreFifoTest, ReadersOfOtherProgramsFilesPassAFifoAndLeaveIt) {
  const QString home = testenv::home();
  const QList<ForeignCase> cases = {
      {"autostart entry", LoginItem::autostartFile(), [](const QString&) { EXPECT_FALSE(LoginItem::isEnabled()); }},
      {"desktop entry", home + "/apps/editor.desktop",
       [](const QString& p) { EXPECT_FALSE(DesktopEntry::read(p, "editor.desktop", "pt_BR")); }},
      {"pairing token", home + "/.ambrel/phone-token",
       [](const QString& p) { EXPECT_FALSE(MobilePairingToken::readStored(p)); }},
      {"channel token", home + "/.ambrel/channel.token",
       [](const QString&) { EXPECT_FALSE(ChannelClient::currentToken()); }},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(c.path).constData(), 0600), 0);
    EXPECT_TRUE(testenv::finishesPastFifo(c.path, [&] { c.read(c.path); }));
    EXPECT_TRUE(isFifo(c.path));
  }
}

}  // namespace
