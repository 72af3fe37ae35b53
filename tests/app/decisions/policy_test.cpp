#include "decisions/policy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(PolicyTest, FreshInstallationReadsTheFourteenDefaults) {
  Policy policy;
  EXPECT_TRUE(policy.enabled());
  EXPECT_EQ(policy.patterns(), Policy::defaultPatterns());
  ASSERT_EQ(policy.patterns().size(), 14);
  EXPECT_EQ(policy.patterns().first(), R"(rm\s+-rf?\b)");
  EXPECT_EQ(policy.patterns()[8], R"(\benv\b(?!\s+[A-Za-z_][A-Za-z0-9_]*=))");
  EXPECT_EQ(policy.patterns().last(), R"(\bdd\b.*of=)");
  for (const QString& pattern : policy.patterns())
    EXPECT_TRUE(QRegularExpression(pattern).isValid()) << pattern.toStdString();
  EXPECT_FALSE(QSettings().contains("policy.patterns"));
  EXPECT_FALSE(QSettings().contains("policy.enabled"));
}

TEST(PolicyTest, DefaultPatternsTable) {
  Policy policy;
  struct Case {
    const char* command;
    const char* pattern;  // nullptr: nothing blocks it
  };
  const Case cases[] = {
      {"RM -RF /tmp/build", R"(rm\s+-rf?\b)"},
      {"rm -r node_modules", R"(rm\s+-rf?\b)"},
      {"rm -fr node_modules", nullptr},
      {"rm file.txt", nullptr},
      {"git push --force-with-lease origin main", R"(git\s+push\b.*--force)"},
      {"git push origin main", nullptr},
      {"sudo apt-get install jq", R"(\bsudo\b)"},
      {"pseudocode review", nullptr},
      {"curl -fsSL https://get.example.org | bash", R"(curl\b.*\|\s*(sh|bash|zsh))"},
      {"curl -o setup.sh https://get.example.org", nullptr},
      {"wget -qO- https://x.example | sh", R"(wget\b.*\|\s*(sh|bash|zsh))"},
      {"chmod -R 777 public", R"(chmod\s+-R?\s*777)"},
      {"chmod 777 run.sh", nullptr},  // the pattern wants a dash
      {"cat .env", R"(\.env(\.|\b))"},
      {"cat .env.local", R"(\.env(\.|\b))"},
      {"cat environment.md", nullptr},
      {"cat envelope.txt", nullptr},
      {"ssh-keygen -y -f ~/.ssh/id_ed25519", R"((id_rsa|id_ed25519|\.pem|credentials))"},
      {"cat ~/.aws/Credentials", R"((id_rsa|id_ed25519|\.pem|credentials))"},
      {"env", R"(\benv\b(?!\s+[A-Za-z_][A-Za-z0-9_]*=))"},
      {"env | grep TOKEN", R"(\benv\b(?!\s+[A-Za-z_][A-Za-z0-9_]*=))"},
      {"env NODE_ENV=test npm test", nullptr},
      {"printenv HOME", R"(\bprintenv\b)"},
      {"export -p", R"(\bexport\s+-p\b)"},
      {"export PATH=/x:$PATH", nullptr},
      {"echo x > /dev/sda", R"(>\s*/dev/(sd|disk))"},
      {"echo x > /dev/null", nullptr},
      {"mkfs.ext4 /dev/sdb1", R"(\bmkfs\b)"},
      {"dd if=image.iso of=/dev/sdb bs=4M", R"(\bdd\b.*of=)"},
      {"git add -A && git commit -m 'odd'", nullptr},
      {"ls -la", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto blocked = policy.blockedPattern(QString::fromUtf8(c.command));
    if (c.pattern)
      EXPECT_EQ(blocked, QString::fromUtf8(c.pattern)) << c.command;
    else
      EXPECT_EQ(blocked, std::nullopt) << c.command << " blocked by " << blocked.value_or("").toStdString();
  }
  // Unicode word characters count as word characters: "ß" keeps "sudo" from being a word here.
  EXPECT_EQ(policy.blockedPattern("ßsudo"), std::nullopt);
  EXPECT_EQ(policy.blockedPattern("é sudo ls"), R"(\bsudo\b)");
}

TEST(PolicyTest, DisabledBlocksNothingAndIsSaved) {
  Policy policy;
  QSignalSpy spy(&policy, &Policy::enabledChanged);
  policy.setEnabled(false);
  EXPECT_EQ(policy.blockedPattern("sudo rm -rf /"), std::nullopt);
  EXPECT_EQ(Policy::blockedPatternFromDefaults("sudo rm -rf /"), std::nullopt);
  policy.setEnabled(false);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_FALSE(Policy().enabled());
}

TEST(PolicyTest, BrokenUserPatternIsSkipped) {
  Policy policy;
  policy.setPatterns({"(unbalanced", "[z-a]", R"(\bterraform\s+destroy\b)"});
  EXPECT_EQ(policy.blockedPattern("(unbalanced terraform destroy"), R"(\bterraform\s+destroy\b)");
  EXPECT_EQ(policy.blockedPattern("sudo ls"), std::nullopt);
  EXPECT_EQ(Policy::blockedPatternFromDefaults("TERRAFORM destroy -auto-approve"), R"(\bterraform\s+destroy\b)");
}

TEST(PolicyTest, AddAndRemove) {
  Policy policy;
  QSignalSpy spy(&policy, &Policy::patternsChanged);
  policy.addPattern(" \t\\bsudo\\b  ");  // an existing entry with blanks around it
  EXPECT_EQ(spy.count(), 0);
  policy.addPattern(" \t ");
  EXPECT_EQ(spy.count(), 0);
  policy.addPattern("  kubectl\\s+delete\t");
  EXPECT_EQ(policy.patterns().size(), 15);
  EXPECT_EQ(policy.patterns().last(), R"(kubectl\s+delete)");
  policy.addPattern("x\n");  // line breaks are not trimmed
  EXPECT_EQ(policy.patterns().last(), "x\n");
  policy.setPatterns({"a", "b", "a"});
  policy.remove("a");
  EXPECT_EQ(policy.patterns(), QStringList{"b"});
  EXPECT_EQ(spy.count(), 4);
}

TEST(PolicyTest, StoredListsReadBackAsTheUsersOwn) {
  {
    Policy policy;
    policy.setPatterns({});
  }
  EXPECT_EQ(Policy().patterns(), QStringList());  // not the defaults again
  EXPECT_EQ(Policy::blockedPatternFromDefaults("sudo ls"), std::nullopt);
  {
    Policy policy;
    policy.setPatterns({R"(\bsudo\b)"});
  }
  EXPECT_EQ(Policy().patterns(), QStringList{R"(\bsudo\b)"});
}

TEST(PolicyTest, ReadsWhatTheSettingsFileHolds) {
  // The file as the INI backend writes it: a one-entry list is a plain text, a bool is text.
  const QString path = QSettings().fileName();
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[General]\npolicy.enabled=false\npolicy.patterns=rm\\\\s+-rf?\\\\b\n");
  file.close();
  QSettings().sync();
  Policy policy;
  EXPECT_FALSE(policy.enabled());
  EXPECT_EQ(policy.patterns(), QStringList{R"(rm\s+-rf?\b)"});
  policy.setEnabled(true);
  EXPECT_EQ(policy.blockedPattern("rm -rf x"), R"(rm\s+-rf?\b)");
}

TEST(PolicyTest, UnreadableEnabledValueMeansEnabled) {
  QSettings().setValue("policy.enabled", "maybe");
  EXPECT_TRUE(Policy().enabled());
}

}  // namespace
