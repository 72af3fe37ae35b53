#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "kit/paths.h"
#include "scm/commit_message/commit_message_ai_settings.h"
#include "support/test_env.h"

namespace {

using namespace CommitMessageAISettings;

class CommitMessageSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    repo = testenv::home() + "/src/app";
    other = testenv::home() + "/src/other";
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_TRUE(QDir().mkpath(other));
  }
  QString repo;
  QString other;
};

TEST_F(CommitMessageSettings, NothingStoredGivesTheDefaults) {
  for (const std::optional<QString>& root : {std::optional<QString>(), std::optional<QString>(repo)}) {
    EXPECT_EQ(templateText(root), "{basePrompt}");
    EXPECT_EQ(cliArgs(root), "");
    EXPECT_EQ(provider(root), CommitMessageAIProvider::claudeCode);
  }
}

TEST_F(CommitMessageSettings, ARepositoryValueWinsOverTheGlobalOne) {
  QSettings settings;
  settings.setValue(kGlobalTemplateKey, "A");
  settings.setValue(kGlobalCliArgsKey, "--model opus");
  settings.setValue(repositoryKey(repo, "template"), "B");
  EXPECT_EQ(templateText(repo), "B");
  EXPECT_EQ(templateText(other), "A");
  EXPECT_EQ(templateText(std::nullopt), "A");
  EXPECT_EQ(cliArgs(repo), "--model opus");
  // An empty text stored for the repository is an empty template, not a missing one.
  settings.setValue(repositoryKey(repo, "template"), "");
  EXPECT_EQ(templateText(repo), "");
}

TEST_F(CommitMessageSettings, ProviderValuesAreJudgedByScope) {
  QSettings settings;
  struct Case {
    std::optional<QString> repositoryValue;
    std::optional<QString> globalValue;
  };
  // This build offers only the agent CLI: every value below ends at claudeCode, and a repository's
  // unusable value never falls back to the global one.
  const QList<Case> cases{{"appleIntelligence", "claudeCode"}, {"bogus", std::nullopt}, {std::nullopt, "appleIntelligence"},
                          {"claudeCode", "bogus"}, {std::nullopt, "claudeCode"}};
  for (const Case& c : cases) {
    settings.clear();
    if (c.repositoryValue) settings.setValue(repositoryKey(repo, "provider"), *c.repositoryValue);
    if (c.globalValue) settings.setValue(kGlobalProviderKey, *c.globalValue);
    EXPECT_EQ(provider(repo), CommitMessageAIProvider::claudeCode);
  }
  EXPECT_EQ(CommitMessageAIProviders::selectableCases(), QList<CommitMessageAIProvider>{CommitMessageAIProvider::claudeCode});
  EXPECT_EQ(CommitMessageAIProviders::fromRawValue("appleIntelligence"), CommitMessageAIProvider::appleIntelligence);
  EXPECT_EQ(CommitMessageAIProviders::fromRawValue("ClaudeCode"), std::nullopt);
}

TEST_F(CommitMessageSettings, KeysAreEncodedAndShareTheResolvedRoot) {
  const QString link = testenv::home() + "/link-to-app";
  ASSERT_TRUE(QFile::link(repo, link));
  save(CommitMessageAISaveScope::repository, link, "T", "--x", CommitMessageAIProvider::claudeCode);
  EXPECT_EQ(templateText(repo), "T");
  EXPECT_EQ(cliArgs(repo), "--x");
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(Paths::canonical(repo)));
  QSettings settings;
  EXPECT_EQ(settings.value("commitMessageAI.repo." + encoded + ".template").toString(), "T");
  // One flat key per value: the slashes of the root open no settings groups.
  QStringList written = settings.allKeys();
  written.sort();
  EXPECT_EQ(written, (QStringList{"commitMessageAI.repo." + encoded + ".cliArgs", "commitMessageAI.repo." + encoded + ".provider",
                                  "commitMessageAI.repo." + encoded + ".template"}));
  EXPECT_TRUE(settings.childGroups().isEmpty());
  // A global save leaves the repository's keys, which still win.
  save(CommitMessageAISaveScope::global, repo, "G", "", CommitMessageAIProvider::claudeCode);
  EXPECT_EQ(templateText(repo), "T");
  EXPECT_EQ(templateText(other), "G");
}

}  // namespace
