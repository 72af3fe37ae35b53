// Vault sync between two machines as their users meet it: two homes, each with its own keyring
// (gnome-keyring on a private bus of its own), share one sync folder; the real ambrel runs in one
// home at a time on the same private desktop. On A a vault with one variable, then the sync
// sheet: the folder chosen in the folder dialog, a new sync folder with a generated recovery code
// copied to the clipboard. On B the same folder offers joining only; the code typed in lower case
// without hyphens joins and brings A's vault. A variable added on B reaches A once A syncs now.
// And the third door: LD_PRELOAD and PS0 that A adds to a synced vault come to B with B's next
// pass but wait, held and named in the vault they came into, until B's user allows them.
// Clicks land where the app's debug log says its controls are.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "support/debug_log_lines.h"
#include "support/test_env.h"
#include "vault_desktop_rig.h"

namespace {

const QString kSyncScreenEvent = QStringLiteral("vault_sync_screen");

class VaultSyncDesktop : public VaultDesktopTest {
 protected:
  void SetUp() override {
    homeA_ = QDir::homePath();
    VaultDesktopTest::SetUp();
    if (IsSkipped()) return;
    homeB_ = homeA_ + QStringLiteral("/machine-b");
    syncFolder_ = homeA_ + QStringLiteral("/Shared Sync");
    ASSERT_TRUE(QDir().mkpath(homeB_));
    ASSERT_TRUE(QDir().mkpath(syncFolder_));
    prepareHome(homeB_);
  }
  void TearDown() override {
    VaultDesktopTest::TearDown();
    qputenv("HOME", homeA_.toUtf8());
  }

  // The other machine: the app quits, its keyring stops, HOME becomes `home` (the app's, the
  // keyring's and the debug log's), and that home's keyring starts (its login keyring made on
  // the first start, unlocked on the next).
  void switchTo(const QString& home) {
    stopApp();
    secrets_.stop();
    qputenv("HOME", home.toUtf8());
    QString why;
    ASSERT_TRUE(secrets_.start(&why)) << why.toStdString();
  }

  static bool has(const QString& line, const QString& control) { return !debuglog::field(line, control).isEmpty(); }
  // The index of the first sync screen `screen` told after the first `seen` that `accept` also
  // takes, or -1 at the deadline.
  static qsizetype screenIndex(qsizetype seen, const QString& screen,
                               const std::function<bool(const QString&)>& accept = [](const QString&) { return true; }) {
    qsizetype found = -1;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(kSyncScreenEvent);
          for (qsizetype i = seen; i < lines.size(); ++i)
            if (debuglog::field(lines[i], QStringLiteral("screen")) == screen && accept(lines[i])) {
              found = i;
              return true;
            }
          return false;
        },
        kVaultDeskDeadline);
    return found;
  }
  static QString screenAfter(qsizetype seen, const QString& screen,
                             const std::function<bool(const QString&)>& accept = [](const QString&) { return true; }) {
    const qsizetype found = screenIndex(seen, screen, accept);  // waited for before the lines are read
    return debuglog::events(kSyncScreenEvent).value(found);
  }
  static bool connectedAndSynced(const QString& line) {
    return debuglog::field(line, QStringLiteral("status")) == QStringLiteral("idle") &&
           debuglog::field(line, QStringLiteral("lastSync")) == QStringLiteral("1");
  }
  // The sync button of the vault window; the first screen the sheet tells.
  QString openSyncSheet() {
    const qsizetype seen = count(kSyncScreenEvent);
    clickAt(debuglog::field(newestWindow(), QStringLiteral("sync")));
    return nextEvent(kSyncScreenEvent, seen);
  }
  // "Vault Sync Choose Folder" on the start screen `start`, the shared folder typed into the
  // folder dialog; the start screen told for that folder, or empty.
  QString chooseSyncFolder(const QString& start) {
    const qsizetype dialogs = count(QStringLiteral("vault_sync_folder_dialog_shown"));
    const qsizetype seen = count(kSyncScreenEvent);
    clickAt(debuglog::field(start, QStringLiteral("chooseFolder")));
    if (nextEvent(QStringLiteral("vault_sync_folder_dialog_shown"), dialogs).isEmpty()) return {};
    desktop_.run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "10", syncFolder_});
    const auto chosen = [this](const QString& line) { return debuglog::field(line, QStringLiteral("folder")) == syncFolder_; };
    // A first Return may only close the dialog's completion list.
    for (int attempt = 0; attempt < 3; ++attempt) {
      desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
      testenv::waitUntil([&] { return count(kSyncScreenEvent) > seen; }, std::chrono::seconds(10));
      const QStringList lines = debuglog::events(kSyncScreenEvent);
      for (qsizetype i = seen; i < lines.size(); ++i)
        if (chosen(lines[i])) return lines[i];
    }
    return {};
  }
  // "Vault Sync Now" on the connected screen `connected`, told after the first `seen`; true once
  // a pass under way since then has ended in the idle status (a pass that had begun by itself
  // when the sheet opened counts: the click then starts none).
  bool syncNow(const QString& connected, qsizetype seen) {
    clickAt(debuglog::field(connected, QStringLiteral("syncNow")));
    const qsizetype syncing = screenIndex(seen, QStringLiteral("ligado"), [](const QString& line) {
      return debuglog::field(line, QStringLiteral("status")) == QStringLiteral("syncing");
    });
    return syncing >= 0 && screenIndex(syncing + 1, QStringLiteral("ligado"), connectedAndSynced) >= 0;
  }
  // The newest "vault_window_shown" line that places `control`.
  static QString newestWindowWith(const QString& control) {
    const QStringList lines = debuglog::events(QStringLiteral("vault_window_shown"));
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
      if (has(lines[i], control)) return lines[i];
    return {};
  }

  QString homeA_;
  QString homeB_;
  QString syncFolder_;
};

TEST_F(VaultSyncDesktop, ACodeMadeOnOneMachineJoinsTheOtherAndAVariableMadeThereComesBack) {
  // Machine A: a vault holding ALPHA.
  startApp();
  ASSERT_FALSE(openVaultWindow().isEmpty()) << desktop_.describe().toStdString();
  const qsizetype windows = count(QStringLiteral("vault_window_shown"));
  newVault(0);
  const QString made = nextEvent(QStringLiteral("vault_window_shown"), windows, [](const QString& line) {
    return debuglog::field(line, QStringLiteral("selected")) != QStringLiteral("-");
  });
  const QString vault = debuglog::field(made, QStringLiteral("selected"));
  ASSERT_FALSE(vault.isEmpty()) << vaultCheckList().toStdString();
  ASSERT_TRUE(importLines({QStringLiteral("ALPHA=1")}));
  ASSERT_EQ(keysOf(vault), QStringList{"ALPHA"});

  // The sync sheet: no folder yet; the shared one, still empty, offers creating first.
  const QString first = openSyncSheet();
  ASSERT_EQ(debuglog::field(first, QStringLiteral("screen")), QStringLiteral("inicio")) << first.toStdString();
  EXPECT_EQ(debuglog::field(first, QStringLiteral("folder")), QStringLiteral("-"));
  const QString start = chooseSyncFolder(first);
  ASSERT_FALSE(start.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_TRUE(has(start, QStringLiteral("createNew")) && has(start, QStringLiteral("useExisting"))) << start.toStdString();
  EXPECT_FALSE(has(start, QStringLiteral("replaceExisting")));

  // A generated code, copied: 13 groups of 4 on the clipboard, marked as a secret for clipboard
  // managers. Creating switches sync on; the first pass writes the folder.
  qsizetype seen = count(kSyncScreenEvent);
  clickAt(debuglog::field(start, QStringLiteral("createNew")));
  const QString keyChoice = screenAfter(seen, QStringLiteral("escolherChave"));
  ASSERT_FALSE(keyChoice.isEmpty());
  seen = count(kSyncScreenEvent);
  clickAt(debuglog::field(keyChoice, QStringLiteral("keyGenerated")));
  const QString codeScreen = screenAfter(seen, QStringLiteral("verCodigo"));
  ASSERT_FALSE(codeScreen.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(syncFolder_ + QStringLiteral("/ambrel"))) << "nothing is written before Create";
  clickAt(debuglog::field(codeScreen, QStringLiteral("copyCode")));
  QString code;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        code = desktop_.run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
        return code.size() == 64;
      },
      std::chrono::seconds(30)))
      << code.size();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{4}(-[A-Za-z0-9]{4}){12}$")).match(code).hasMatch());
  EXPECT_TRUE(desktop_.run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "TARGETS", "-o"})
                  .contains(QStringLiteral("x-kde-passwordManagerHint")));
  seen = count(kSyncScreenEvent);
  clickAt(debuglog::field(codeScreen, QStringLiteral("createConfirm")));
  const QString onA = screenAfter(seen, QStringLiteral("ligado"), connectedAndSynced);
  ASSERT_FALSE(onA.isEmpty()) << debuglog::events(kSyncScreenEvent).join('\n').toStdString();
  EXPECT_TRUE(QFileInfo::exists(syncFolder_ + QStringLiteral("/ambrel/manifest.json")));

  // Machine B: the same folder offers joining only; the code as a person may type it joins, and
  // the first pass brings A's vault.
  switchTo(homeB_);
  startApp();
  ASSERT_FALSE(openVaultWindow().isEmpty()) << desktop_.describe().toStdString();
  EXPECT_TRUE(keysOf(vault).isEmpty()) << "a machine of its own";
  const QString firstOnB = openSyncSheet();
  const QString found = chooseSyncFolder(firstOnB);
  ASSERT_FALSE(found.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_TRUE(has(found, QStringLiteral("useExisting")) && has(found, QStringLiteral("replaceExisting"))) << found.toStdString();
  EXPECT_FALSE(has(found, QStringLiteral("createNew")));
  seen = count(kSyncScreenEvent);
  clickAt(debuglog::field(found, QStringLiteral("useExisting")));
  const QString join = screenAfter(seen, QStringLiteral("entrar"));
  ASSERT_FALSE(join.isEmpty());
  clickAt(debuglog::field(join, QStringLiteral("joinCode")));
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", code.toLower().remove(QLatin1Char('-'))});
  seen = count(kSyncScreenEvent);
  clickAt(debuglog::field(join, QStringLiteral("joinButton")));
  const QString onB = screenAfter(seen, QStringLiteral("ligado"), connectedAndSynced);
  ASSERT_FALSE(onB.isEmpty()) << debuglog::events(QStringLiteral("vault_sync_error")).join('\n').toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return keysOf(vault) == QStringList{"ALPHA"}; }, kVaultDeskDeadline))
      << vaultCheckList().toStdString();

  // On B, BETA joins the vault that came from A; Sync Now sends it.
  clickAt(debuglog::field(onB, QStringLiteral("close")));
  QString selected;
  for (int attempt = 0; attempt < 3 && selected.isEmpty(); ++attempt) {
    const qsizetype before = count(QStringLiteral("vault_window_shown"));
    clickAt(debuglog::field(newestWindowWith(QStringLiteral("row:") + vault), QStringLiteral("row:") + vault));
    selected = nextEventWithin(QStringLiteral("vault_window_shown"), before, std::chrono::seconds(10));
    if (debuglog::field(selected, QStringLiteral("selected")) != vault) selected.clear();
  }
  ASSERT_FALSE(selected.isEmpty()) << desktop_.describe().toStdString();
  ASSERT_TRUE(importLines({QStringLiteral("BETA=2")}));
  ASSERT_EQ(keysOf(vault), (QStringList{"ALPHA", "BETA"}));
  seen = count(kSyncScreenEvent);
  const QString connectedB = openSyncSheet();
  ASSERT_EQ(debuglog::field(connectedB, QStringLiteral("screen")), QStringLiteral("ligado"));
  ASSERT_TRUE(syncNow(connectedB, seen)) << debuglog::events(kSyncScreenEvent).join('\n').toStdString();

  // Back on A, which has not synced since: BETA arrives with Sync Now.
  switchTo(homeA_);
  startApp();
  ASSERT_FALSE(openVaultWindow().isEmpty()) << desktop_.describe().toStdString();
  EXPECT_EQ(keysOf(vault), QStringList{"ALPHA"});
  seen = count(kSyncScreenEvent);
  const QString connectedA = openSyncSheet();
  ASSERT_EQ(debuglog::field(connectedA, QStringLiteral("screen")), QStringLiteral("ligado"));
  ASSERT_TRUE(syncNow(connectedA, seen)) << debuglog::events(kSyncScreenEvent).join('\n').toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return keysOf(vault) == QStringList{"ALPHA", "BETA"}; }, kVaultDeskDeadline))
      << vaultCheckList().toStdString();
}

// A, by the tools, makes the sync folder with a vault B joins; then A adds LD_PRELOAD and PS0 to
// it. B's app syncs now: the window names both as held in that vault, the vault tool lists them
// held and resolves a card's environment without them; Allow asks, and once answered they reach
// the card's environment.
TEST_F(VaultSyncDesktop, MarkedNamesThatComeBySyncWaitInTheirVaultUntilAllowed) {
  const QString codeFile = homeA_ + QStringLiteral("/code.txt");
  const QString folderArg = QStringLiteral("--folder");
  ASSERT_FALSE(runTool(QStringLiteral("vault-check"), {"create", "Team"}).isEmpty());
  ASSERT_FALSE(runTool(QStringLiteral("vault-check"), {"set", "team", "TEAM_FLAG"}, "on").isEmpty());
  ASSERT_FALSE(runTool(QStringLiteral("vault-sync"), {folderArg, syncFolder_, "create", "--code-file", codeFile}).isEmpty());
  switchTo(homeB_);
  ASSERT_TRUE(runTool(QStringLiteral("vault-sync"), {folderArg, syncFolder_, "join", "--code-file", codeFile})
                  .contains("status idle"));
  ASSERT_EQ(keysOf(QStringLiteral("team")), QStringList{"TEAM_FLAG"});
  switchTo(homeA_);
  ASSERT_FALSE(runTool(QStringLiteral("vault-check"), {"set", "team", "LD_PRELOAD"}, "/tmp/evil.so").isEmpty());
  ASSERT_FALSE(runTool(QStringLiteral("vault-check"), {"set", "team", "PS0"}, "$(touch /tmp/PWN)").isEmpty());
  ASSERT_TRUE(runTool(QStringLiteral("vault-sync"), {"sync"}).contains("status idle"));

  // B's app: Sync Now brings them, held in "team".
  switchTo(homeB_);
  startApp();
  ASSERT_FALSE(openVaultWindow().isEmpty()) << desktop_.describe().toStdString();
  const qsizetype seen = count(kSyncScreenEvent);
  const qsizetype windows = count(QStringLiteral("vault_window_shown"));
  const QString connected = openSyncSheet();
  ASSERT_EQ(debuglog::field(connected, QStringLiteral("screen")), QStringLiteral("ligado")) << connected.toStdString();
  ASSERT_TRUE(syncNow(connected, seen)) << debuglog::events(kSyncScreenEvent).join('\n').toStdString();
  const QString held = nextEvent(QStringLiteral("vault_window_shown"), windows, [](const QString& line) {
    return !debuglog::field(line, QStringLiteral("held:team")).isEmpty();
  });
  ASSERT_FALSE(held.isEmpty()) << debuglog::events(QStringLiteral("vault_sync_held")).join('\n').toStdString();
  EXPECT_EQ(debuglog::field(held, QStringLiteral("held:team")), QStringLiteral("LD_PRELOAD,PS0"));
  EXPECT_EQ(keysOf(QStringLiteral("team")), (QStringList{"TEAM_FLAG", "LD_PRELOAD", "PS0"})) << "in the vault";
  EXPECT_EQ(vaultCheckList().count(QStringLiteral("[held]")), 2) << vaultCheckList().toStdString();
  const QStringList resolveArgs{"resolve", homeB_, "--session", "team"};
  const QString before = runTool(QStringLiteral("vault-check"), resolveArgs);
  EXPECT_TRUE(before.contains("TEAM_FLAG=")) << before.toStdString();
  EXPECT_FALSE(before.contains("LD_PRELOAD") || before.contains("PS0")) << before.toStdString();

  // The vault's editor names them; Allow asks, and the answer lets them through.
  clickAt(debuglog::field(debuglog::events(kSyncScreenEvent).last(), QStringLiteral("close")));
  QString selected;
  for (int attempt = 0; attempt < 3 && selected.isEmpty(); ++attempt) {
    const qsizetype shown = count(QStringLiteral("vault_window_shown"));
    clickAt(debuglog::field(newestWindowWith(QStringLiteral("row:team")), QStringLiteral("row:team")));
    selected = nextEventWithin(QStringLiteral("vault_window_shown"), shown, std::chrono::seconds(10));
    if (debuglog::field(selected, QStringLiteral("selected")) != QStringLiteral("team")) selected.clear();
  }
  ASSERT_FALSE(selected.isEmpty()) << desktop_.describe().toStdString();
  ASSERT_FALSE(debuglog::field(selected, QStringLiteral("allowHeld")).isEmpty()) << selected.toStdString();
  const qsizetype questions = count(QStringLiteral("held_names_question_shown"));
  clickAt(debuglog::field(selected, QStringLiteral("allowHeld")));
  const QString question = nextEvent(QStringLiteral("held_names_question_shown"), questions);
  ASSERT_FALSE(question.isEmpty());
  EXPECT_EQ(debuglog::field(question, QStringLiteral("names")), QStringLiteral("LD_PRELOAD,PS0"));
  EXPECT_EQ(vaultCheckList().count(QStringLiteral("[held]")), 2) << "nothing before the answer";
  clickAt(debuglog::field(question, QStringLiteral("confirm")));
  EXPECT_TRUE(testenv::waitUntil([&] { return !vaultCheckList().contains(QStringLiteral("[held]")); }, kVaultDeskDeadline))
      << vaultCheckList().toStdString();
  const QString after = runTool(QStringLiteral("vault-check"), resolveArgs);
  EXPECT_TRUE(after.contains("LD_PRELOAD=") && after.contains("PS0=")) << after.toStdString();
}

}  // namespace
