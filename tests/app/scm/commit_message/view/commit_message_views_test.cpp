#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/settings_values.h"
#include "scm/commit_message/commit_message_ai_settings.h"
#include "scm/commit_message/view/commit_message_ai_sheet.h"
#include "scm/commit_message/view/commit_message_generate_button.h"
#include "scm/commit_message/view/commit_message_scope_row.h"
#include "support/test_env.h"

namespace {

using Toast = std::pair<QString, Toaster::Style>;

void click(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

TEST(CommitMessageGenerateButton, HalvesDividerAndStates) {
  CommitMessageGenerateButton button(22);
  int generated = 0;
  int settings = 0;
  button.onGenerate = [&] { ++generated; };
  button.onSettings = [&] { ++settings; };
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  EXPECT_EQ(button.size(), QSize(49, 22));
  EXPECT_EQ(button.generateRect(), QRect(0, 0, 24, 22));
  EXPECT_EQ(button.settingsRect().size(), QSize(24, 22));
  EXPECT_EQ(button.dividerRect().height(), 14);
  EXPECT_EQ(button.dividerRect().width(), 1);

  click(&button, button.generateRect().center());
  click(&button, button.settingsRect().center());
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(settings, 1);
  EXPECT_DOUBLE_EQ(button.opacity(), 1.0);

  // Generating: the spinner takes the left half, which takes no click; the gear still works.
  const QImage idle = button.grab().toImage();
  button.setGenerating(true);
  EXPECT_NE(button.grab().toImage().copy(button.generateRect()), idle.copy(button.generateRect()));
  EXPECT_EQ(button.grab().toImage().copy(button.settingsRect()), idle.copy(button.settingsRect()));
  click(&button, button.generateRect().center());
  click(&button, button.settingsRect().center());
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(settings, 2);
  EXPECT_FALSE(button.generateEnabled());
  EXPECT_TRUE(button.settingsEnabled());
  EXPECT_DOUBLE_EQ(button.opacity(), 1.0);

  // Disabled: both halves, dimmed, whatever generating says.
  for (bool generating : {true, false}) {
    button.setGenerating(generating);
    button.setEnabled(false);
    click(&button, button.generateRect().center());
    click(&button, button.settingsRect().center());
    EXPECT_FALSE(button.generateEnabled());
    EXPECT_FALSE(button.settingsEnabled());
    EXPECT_DOUBLE_EQ(button.opacity(), 0.45);
    button.setEnabled(true);
  }
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(settings, 2);
}

class CommitMessageSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    root = testenv::home() + "/src/app";
    ASSERT_TRUE(QDir().mkpath(root));
  }
  std::unique_ptr<CommitMessageAISheet> open(const QString& mainRoot) {
    auto sheet = std::make_unique<CommitMessageAISheet>(mainRoot, "app", [this] { ++saved; });
    sheet->onToast = [this](const QString& text, Toaster::Style style) { toasts.append({text, style}); };
    sheet->show();
    return sheet;
  }
  static QStringList keys() {
    QStringList all = QSettings().allKeys();
    all.sort();
    return all;
  }
  QString root;
  int saved = 0;
  QList<Toast> toasts;
};

TEST_F(CommitMessageSheet, OpensWithTheValuesInForceAndTheGlobalScope) {
  auto sheet = open(root);
  EXPECT_EQ(sheet->templateText(), "{basePrompt}");
  EXPECT_EQ(sheet->cliArgs(), "");
  EXPECT_EQ(sheet->provider(), CommitMessageAIProvider::claudeCode);
  EXPECT_EQ(sheet->saveScope(), CommitMessageAISaveScope::global);
  EXPECT_FALSE(sheet->scopeRows()[0]->selected());
  EXPECT_TRUE(sheet->scopeRows()[1]->selected());
  ASSERT_EQ(sheet->providerPicker()->count(), 1);
  EXPECT_EQ(sheet->providerPicker()->itemData(0).toString(), "claudeCode");
  EXPECT_TRUE(sheet->cliArgsSection()->isVisible());
  EXPECT_FALSE(sheet->providerNote()->isVisible());
  EXPECT_GE(sheet->width(), 480);
  EXPECT_GE(sheet->height(), 380);

  // A stored on-device provider, not offered here, opens as the agent CLI; the scope is never loaded.
  CommitMessageAISettings::save(CommitMessageAISaveScope::repository, root, "R", "--r",
                                CommitMessageAIProvider::appleIntelligence);
  auto again = open(root);
  EXPECT_EQ(again->provider(), CommitMessageAIProvider::claudeCode);
  EXPECT_EQ(again->templateText(), "R");
  EXPECT_EQ(again->cliArgs(), "--r");
  EXPECT_EQ(again->saveScope(), CommitMessageAISaveScope::global);
}

TEST_F(CommitMessageSheet, ChipsAppendTheirPlaceholderAtTheEnd) {
  auto sheet = open(root);
  QStringList texts;
  for (QPushButton* chip : sheet->chips()) texts.append(chip->text());
  EXPECT_EQ(texts, (QStringList{"{basePrompt}", "{branch}", "{stagedFiles}", "{stagedPatch}", "{linkedIssue}"}));
  EXPECT_EQ(sheet->chips()[1]->toolTip(), localized("Source Control AI Var Branch"));
  sheet->templateEditor()->setPlainText("ab");
  QTextCursor cursor = sheet->templateEditor()->textCursor();
  cursor.setPosition(1);
  sheet->templateEditor()->setTextCursor(cursor);
  sheet->chips()[1]->click();
  sheet->chips()[1]->click();
  EXPECT_EQ(sheet->templateText(), "ab{branch}{branch}");
  // The chips wrap onto rows within the sheet's width.
  EXPECT_EQ(sheet->chips().last()->y(), sheet->chips().first()->y());
  sheet->chipArea()->layout()->setGeometry(QRect(0, 0, 150, 200));
  EXPECT_GT(sheet->chips().last()->y(), sheet->chips().first()->y());
}

TEST_F(CommitMessageSheet, SavingARepositoryWritesItsThreeKeys) {
  const QString link = testenv::home() + "/app-link";
  ASSERT_TRUE(QFile::link(root, link));
  auto sheet = open(link);
  sheet->templateEditor()->setPlainText("");
  sheet->setSaveScope(CommitMessageAISaveScope::repository);
  EXPECT_TRUE(sheet->scopeRows()[0]->selected());
  sheet->saveButton()->click();
  const QString prefix = "commitMessageAI.repo." + SettingsValues::encodeKeyPart(Paths::canonical(root));
  EXPECT_EQ(keys(), (QStringList{prefix + ".cliArgs", prefix + ".provider", prefix + ".template"}));
  EXPECT_EQ(QSettings().value(prefix + ".template").toString(), "");
  EXPECT_EQ(QSettings().value(prefix + ".provider").toString(), "claudeCode");
  EXPECT_EQ(CommitMessageAISettings::templateText(root), "") << "the real path shares the link's keys";
  EXPECT_EQ(toasts, (QList<Toast>{{localized("Source Control AI Saved"), Toaster::Style::success}}));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_FALSE(sheet->isVisible());

  // A global save leaves the repository's keys, which still win when the sheet opens again.
  auto global = open(root);
  global->templateEditor()->setPlainText("G");
  global->save();
  EXPECT_EQ(QSettings().value(CommitMessageAISettings::kGlobalTemplateKey).toString(), "G");
  EXPECT_EQ(open(root)->templateText(), "");
}

TEST_F(CommitMessageSheet, TheOnDeviceChoiceHidesTheArgumentsButKeepsThem) {
  auto sheet = open(root);
  sheet->cliArgsField()->setText("--model haiku");
  sheet->setProvider(CommitMessageAIProvider::appleIntelligence);
  EXPECT_FALSE(sheet->cliArgsSection()->isVisible());
  EXPECT_TRUE(sheet->providerNote()->isVisible());
  EXPECT_EQ(sheet->providerNote()->text(), localized("Source Control AI Apple Unavailable"));
  sheet->save();
  QSettings settings;
  EXPECT_EQ(settings.value(CommitMessageAISettings::kGlobalCliArgsKey).toString(), "--model haiku");
  EXPECT_EQ(settings.value(CommitMessageAISettings::kGlobalProviderKey).toString(), "appleIntelligence");
}

TEST_F(CommitMessageSheet, ClosingWritesNothing) {
  auto sheet = open(root);
  sheet->templateEditor()->setPlainText("changed");
  static_cast<QToolButton*>(sheet->closeButton())->click();
  EXPECT_TRUE(keys().isEmpty());
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

}  // namespace
