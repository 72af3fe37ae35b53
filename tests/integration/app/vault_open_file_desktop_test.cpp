// Opening a vault file someone shared, as a person does it in the real app: the vault window's
// open button, the file typed into the file dialog, the passphrase. The file brings LD_PRELOAD,
// BASH_ENV and a key with no name: the sheet shows the names with their marks, the two unticked
// and the nameless key refused, and imports nothing until told. Ticking LD_PRELOAD asks first;
// Cancel imports nothing, "Import Anyway" brings it beside the plain variable, never BASH_ENV or
// the nameless key. Clicks land where the app's debug log says its controls are; what the app
// stored is read back through the vault tool.
#include <gtest/gtest.h>

#include <QDir>

#include "app/vault/planted_vault_file.h"
#include "support/debug_log_lines.h"
#include "support/test_env.h"
#include "vault_desktop_rig.h"

namespace {

class VaultOpenFileDesktop : public VaultDesktopTest {
 protected:
  // A click on `button` of the first question told after the first `seen`, once it is up; the
  // names it asks about, or empty when none came.
  QString answerQuestion(qsizetype seen, const QString& button) {
    const QString question = nextEvent(QStringLiteral("launch_names_question_shown"), seen);
    if (question.isEmpty()) return {};
    clickAt(debuglog::field(question, button));
    return debuglog::field(question, QStringLiteral("names"));
  }
};

TEST_F(VaultOpenFileDesktop, ASharedFileShowsItsMarkedNamesAndAsksBeforeImportingOne) {
  const QString file = QDir::homePath() + QStringLiteral("/shared.zbvault");
  ASSERT_TRUE(testenv::writeFile(file, PlantedVaultFile::bytes(PlantedVaultFile::sharedVault(), QStringLiteral("pw"))));
  const QString review = startAndReview(file, QStringLiteral("pw"));
  ASSERT_FALSE(review.isEmpty());
  EXPECT_EQ(debuglog::field(review, QStringLiteral("launch")), QStringLiteral("LD_PRELOAD,BASH_ENV"));
  EXPECT_FALSE(debuglog::field(review, QStringLiteral("warning")).isEmpty()) << "the warning naming them is on screen";
  EXPECT_EQ(debuglog::field(review, QStringLiteral("prontas")), QStringLiteral("3"));
  EXPECT_EQ(debuglog::field(review, QStringLiteral("refused:3")), QStringLiteral("Vault Import Reason Invalid Name"))
      << "the key with no name, third in the file";
  EXPECT_TRUE(keysOf(QStringLiteral("shared-team")).isEmpty()) << "nothing before the user chooses";

  // LD_PRELOAD ticked: the import asks, naming it alone; Cancel leaves the sheet and the store as
  // they were, so the import asks again (a sheet that had imported would be gone).
  clickAt(debuglog::field(review, QStringLiteral("check:LD_PRELOAD")));
  const qsizetype imports = count(QStringLiteral("vault_imported"));
  qsizetype questions = count(QStringLiteral("launch_names_question_shown"));
  clickAt(debuglog::field(review, QStringLiteral("import")));
  ASSERT_EQ(answerQuestion(questions, QStringLiteral("cancel")), QStringLiteral("LD_PRELOAD"))
      << review.toStdString() << "\n" << debuglog::events(QStringLiteral("vault_imported")).join('\n').toStdString();
  questions = count(QStringLiteral("launch_names_question_shown"));
  clickAt(debuglog::field(review, QStringLiteral("import")));
  const QString again = nextEvent(QStringLiteral("launch_names_question_shown"), questions);
  ASSERT_FALSE(again.isEmpty()) << "the sheet stayed after Cancel";
  EXPECT_EQ(count(QStringLiteral("vault_imported")), imports);
  EXPECT_TRUE(keysOf(QStringLiteral("shared-team")).isEmpty()) << vaultCheckList().toStdString();

  // "Import Anyway": the plain variable and LD_PRELOAD, and nothing else.
  clickAt(debuglog::field(again, QStringLiteral("confirm")));
  ASSERT_FALSE(nextEvent(QStringLiteral("vault_imported"), imports).isEmpty());
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return keysOf(QStringLiteral("shared-team")) == QStringList{"API_KEY", "LD_PRELOAD"}; }, kVaultDeskDeadline))
      << vaultCheckList().toStdString();
}

}  // namespace
