#include <gtest/gtest.h>

#include "scm/commit_message/commit_message_ai.h"

namespace {

using namespace CommitMessageAI;

TEST(CommitMessageCliArgs, Tokenizing) {
  struct Case {
    QString text;
    bool valid;
    QStringList arguments;
  };
  const QList<Case> cases{
      {"--model 'my model' --flag\\x", true, {"--model", "my model", "--flag\\x"}},
      {"'a b", false, {}},
      {"'a \\' b'", true, {"a ' b"}},
      {"  \n\t ", true, {}},
      {"\"say \\\"hi\\\"\"", true, {"say \"hi\""}},
      {"a''b \"\" c", true, {"ab", "c"}},          // quotes only group; an empty pair is no argument
      {"x\"it's\"y", true, {"xit'sy"}},            // a single quote inside double quotes is plain
      {"one\u00a0two\u2003three\nfour", true, {"one", "two", "three", "four"}},  // any Unicode space
      {"'unclosed \\", false, {}},
      {"end\\", true, {"end\\"}},
  };
  for (const Case& c : cases) {
    const CliArgsTokenizeOutcome outcome = tokenizeCliArgs(c.text);
    EXPECT_EQ(outcome.valid, c.valid) << c.text.toStdString();
    EXPECT_EQ(outcome.arguments, c.arguments) << c.text.toStdString();
  }
}

TEST(CommitMessageCliArgs, FixedArgumentsComeFirst) {
  EXPECT_EQ(claudeArguments({"--model", "sonnet"}),
            (QStringList{"-p", "--output-format", "text", "--permission-mode", "plan", "--setting-sources", "user",
                         "--strict-mcp-config", "--model", "sonnet"}));
}

TEST(CommitMessageClean, ModelOutputs) {
  struct Case {
    QString output;
    QString expected;
  };
  const QList<Case> cases{
      {"```text\nfeat: add x\n```", "feat: add x"},
      {"```\nfeat: add x", "feat: add x"},
      {"```", ""},
      {"'fix: y'", "fix: y"},
      {"\"fix: y\"", "fix: y"},
      {"\"fix: y'", "\"fix: y'"},
      {"**feat**: add x", "feat: add x"},
      {"  \n feat: trimmed \n\n", "feat: trimmed"},
      {"```diff\n**feat**: add me\nA me.txt file was added.\n```", "feat: add me"},
      // A body that only lists files goes; any other line keeps the body whole, blank lines too.
      {"feat: add files\n\nA src/a.c file was added.\nb.h were modified", "feat: add files"},
      {"feat: add files\n\nAn x_y.z path removed\nsrc/caf\u00e9.c deleted.", "feat: add files"},
      {"feat: add files\n\nA src/a.c file was added.\nbecause we need it", "feat: add files\n\nA src/a.c file was added.\nbecause we need it"},
      // An empty subject is repaired from the first line that is a whole subject.
      {"feat:\n\nfix(ui): align buttons\nMore detail", "fix(ui): align buttons\nMore detail"},
      {"feat:\nsome text", "feat:"},
      {"feat(scope):   \n\nnot one\nchore: tidy\n\nwhy", "chore: tidy\nwhy"},
      {"Feat:", "Feat:"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanGeneratedMessage(c.output), c.expected) << c.output.toStdString();
}

TEST(CommitMessageClean, ALongFileListStillCollapses) {
  QString output = "feat: add the generated files\n\n";
  for (int i = 0; i < 5000; ++i) output += QStringLiteral("A src/file%1.txt file was added.\n").arg(i);
  EXPECT_EQ(cleanGeneratedMessage(output), "feat: add the generated files");
  EXPECT_EQ(cleanGeneratedMessage(output + "and one reason"), (output + "and one reason").trimmed());
}

TEST(CommitMessageClean, BodyCollapseKeepsAMessageWithoutBody) {
  EXPECT_EQ(collapsePerFileBody("feat: one line"), "feat: one line");
  EXPECT_EQ(collapsePerFileBody("  feat: spaced  \n   \n"), "feat: spaced");
  EXPECT_EQ(repairEmptySubject("feat: fine\nbody"), "feat: fine\nbody");
}

}  // namespace
