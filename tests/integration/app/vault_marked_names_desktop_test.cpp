// Names of families that no list named, as a person meets them in the real app: a .env typed
// into the import sheet and a shared vault file opened from the vault window. PS0 and
// GIT_COMMON_DIR come marked and unticked, a base URL marked in its own words but ticked, the
// note says unmarked names are not checked, and a plain import brings only the ticked names.
// Clicks land where the app's debug log says its controls are; what the app stored is read back
// through the vault tool.
#include <gtest/gtest.h>

#include <QDir>

#include "app/vault/planted_vault_file.h"
#include "support/debug_log_lines.h"
#include "support/test_env.h"
#include "vault_desktop_rig.h"

namespace {

class VaultMarkedNamesDesktop : public VaultDesktopTest {
 protected:
  // Tray menu → cockpit → vault window, then a new generic vault selected; its id, or empty.
  QString windowWithNewVault() {
    if (openVaultWindow().isEmpty()) return {};
    const qsizetype windows = count(QStringLiteral("vault_window_shown"));
    newVault(0);
    const QString made = nextEvent(QStringLiteral("vault_window_shown"), windows, [](const QString& line) {
      return debuglog::field(line, QStringLiteral("selected")) != QStringLiteral("-");
    });
    return debuglog::field(made, QStringLiteral("selected"));
  }
};

TEST_F(VaultMarkedNamesDesktop, ADotEnvWithPromptAndGitFolderNamesImportsOnlyTheRest) {
  startApp();
  const QString vault = windowWithNewVault();
  ASSERT_FALSE(vault.isEmpty()) << desktop_.describe().toStdString();
  const qsizetype imported = count(QStringLiteral("vault_env_imported"));
  const QString preview = typeIntoImport({QStringLiteral("PS0='$(touch /tmp/PWN)'"),
                                          QStringLiteral("GIT_COMMON_DIR=/tmp/other/.git"),
                                          QStringLiteral("ANTHROPIC_BASE_URL=https://elsewhere.example"),
                                          QStringLiteral("API_KEY=k")});
  ASSERT_FALSE(preview.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_EQ(debuglog::field(preview, QStringLiteral("launch")), QStringLiteral("PS0,GIT_COMMON_DIR"));
  EXPECT_EQ(debuglog::field(preview, QStringLiteral("elsewhere")), QStringLiteral("ANTHROPIC_BASE_URL"));
  EXPECT_EQ(debuglog::field(preview, QStringLiteral("ticked")), QStringLiteral("ANTHROPIC_BASE_URL,API_KEY"));
  EXPECT_FALSE(debuglog::field(preview, QStringLiteral("note")).isEmpty()) << "the note is on screen";
  clickAt(debuglog::field(preview, QStringLiteral("import")));
  ASSERT_FALSE(nextEvent(QStringLiteral("vault_env_imported"), imported).isEmpty());
  EXPECT_TRUE(testenv::waitUntil([&] { return keysOf(vault) == QStringList{"ANTHROPIC_BASE_URL", "API_KEY"}; },
                                 kVaultDeskDeadline))
      << vaultCheckList().toStdString();
}

TEST_F(VaultMarkedNamesDesktop, AnOpenedFileWithPromptAndGitFolderNamesImportsOnlyTheRest) {
  EnvVault shared = PlantedVaultFile::sharedVault();
  shared.vars.clear();
  for (const auto& [key, value] : {std::pair{"GIT_COMMON_DIR", "/tmp/other/.git"}, std::pair{"PS0", "$(touch /tmp/PWN)"},
                                   std::pair{"ANTHROPIC_BASE_URL", "https://elsewhere.example"}, std::pair{"API_KEY", "k"}})
    shared.vars.append(EnvVar{QUuid::createUuid(), QString::fromLatin1(key), QString::fromLatin1(value), true});
  const QString file = QDir::homePath() + QStringLiteral("/families.zbvault");
  ASSERT_TRUE(testenv::writeFile(file, PlantedVaultFile::bytes(shared, QStringLiteral("pw"))));
  const QString review = startAndReview(file, QStringLiteral("pw"));
  ASSERT_FALSE(review.isEmpty());
  EXPECT_EQ(debuglog::field(review, QStringLiteral("launch")), QStringLiteral("GIT_COMMON_DIR,PS0"));
  EXPECT_EQ(debuglog::field(review, QStringLiteral("elsewhere")), QStringLiteral("ANTHROPIC_BASE_URL"));
  EXPECT_EQ(debuglog::field(review, QStringLiteral("ticked")), QStringLiteral("ANTHROPIC_BASE_URL,API_KEY"));
  EXPECT_FALSE(debuglog::field(review, QStringLiteral("warning")).isEmpty()) << "the warning naming them is on screen";
  EXPECT_FALSE(debuglog::field(review, QStringLiteral("note")).isEmpty()) << "the note is on screen";
  EXPECT_TRUE(keysOf(shared.id).isEmpty()) << "nothing before the user chooses";
  const qsizetype imports = count(QStringLiteral("vault_imported"));
  const qsizetype questions = count(QStringLiteral("launch_names_question_shown"));
  clickAt(debuglog::field(review, QStringLiteral("import")));
  ASSERT_FALSE(nextEvent(QStringLiteral("vault_imported"), imports).isEmpty());
  EXPECT_EQ(count(QStringLiteral("launch_names_question_shown")), questions) << "nothing ticked to ask about";
  EXPECT_TRUE(testenv::waitUntil([&] { return keysOf(shared.id) == QStringList{"ANTHROPIC_BASE_URL", "API_KEY"}; },
                                 kVaultDeskDeadline))
      << vaultCheckList().toStdString();
}

}  // namespace
