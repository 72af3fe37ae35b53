#include <gtest/gtest.h>

#include "kit/text/graphemes.h"
#include "scm/commit_message/commit_message_ai.h"

namespace {

using namespace CommitMessageAI;

CommitMessageAIContext contextOf(std::optional<QString> branch, QString summary, QString patch) {
  return CommitMessageAIContext{std::move(branch), std::move(summary), std::move(patch), QString()};
}

const QString kEmptyPatch = QStringLiteral("(no staged patch \u2014 infer from staged file list)");

TEST(CommitMessagePrompt, BasePromptIsTwentyLinesAndItsInstructionsDropTheTwoFinalLineFeeds) {
  EXPECT_EQ(basePrompt().size(), 809);
  EXPECT_EQ(basePrompt().count(QLatin1Char('\n')), 21);
  EXPECT_TRUE(basePrompt().startsWith("Write one git commit message as plain text. Conventional Commits format.\n\n"));
  EXPECT_TRUE(basePrompt().endsWith("Do not include Co-authored-by or other git trailers.\n\n"));
  EXPECT_TRUE(basePrompt().contains(QStringLiteral("description required \u2014 never end the first line at \"type:\"")));
  EXPECT_EQ(onDeviceInstructions().size(), 807);
  EXPECT_EQ(onDeviceInstructions().split('\n').size(), 20);
}

TEST(CommitMessagePrompt, StagedSummaryLetters) {
  const QList<GitFileStatus> rows{{"a.txt", 'M', ' '}, {"new.txt", 'A', ' '}, {"gone.txt", 'D', ' '},
                                  {"odd.txt", '?', '?'}, {"renamed.txt", 'R', ' '}};
  EXPECT_EQ(formatStagedSummary(rows), "M a.txt\nA new.txt\nD gone.txt\nU odd.txt\nR renamed.txt");
  EXPECT_EQ(formatStagedSummary({}), "");
}

TEST(CommitMessagePrompt, PatchBudget) {
  const QString ten(10, 'x');
  struct Case {
    QString patch;
    qsizetype budget;
    QString expected;
  };
  const QList<Case> cases{
      {"  \n\t ", 5, kEmptyPatch},
      {"\n" + ten + "\n", 10, ten},                                              // exactly at budget, trimmed
      {ten + "y", 10, ten + "\n\n[truncated: 1 characters omitted]"},            // one over
      {ten + ten, 5, "xxxxx\n\n[truncated: 15 characters omitted]"},
      {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301\n\n[truncated: 1 characters omitted]"},  // graphemes, not units
      {"a\r\nb\r\nc", 3, "a\r\nb\n\n[truncated: 2 characters omitted]"},  // "\r\n" is one
  };
  for (const Case& c : cases) EXPECT_EQ(truncatedPatch(c.patch, c.budget), c.expected) << c.patch.toStdString();
}

TEST(CommitMessagePrompt, FileListBudget) {
  EXPECT_EQ(truncatedFileList(" \n ", 10), "(no staged files)");
  EXPECT_EQ(truncatedFileList("M a\nM b", 7), "M a\nM b");
  // The second line costs its length and the line feed before it.
  EXPECT_EQ(truncatedFileList("M a\nM b\nM c", 8), "M a\nM b\n[+ 1 more files omitted]");
  EXPECT_EQ(truncatedFileList("M a\nM b\nM c", 7), "M a\nM b\n[+ 1 more files omitted]");
  EXPECT_EQ(truncatedFileList("M a\nM b\nM c", 6), "M a\n[+ 2 more files omitted]");
  // A first line longer than the budget keeps nothing.
  EXPECT_EQ(truncatedFileList("M a-very-long-name\nM b\nM c", 5), "\n[+ 3 more files omitted]");
}

TEST(CommitMessagePrompt, ContextBlock) {
  EXPECT_EQ(buildContextBlock(contextOf(std::nullopt, "", ""), 100, std::nullopt),
            "Branch: (detached)\n\nStaged files:\n(no staged files)\n\nStaged patch:\n```diff\n" + kEmptyPatch + "\n```");
  EXPECT_EQ(buildContextBlock(contextOf("main", "M a.txt", "diff --git a b\n"), 100, 50),
            "Branch: main\n\nStaged files:\nM a.txt\n\nStaged patch:\n```diff\ndiff --git a b\n```");
}

TEST(CommitMessagePrompt, OnDeviceBlockShrinksTowardItsTarget) {
  // A small patch fits whole.
  const auto small = contextOf("main", "M a.txt", QString(200, 'p'));
  EXPECT_EQ(buildAppleContextBlock(small), buildContextBlock(small, 2400, 700));
  // A large patch starts at the budget left beside the file list and the branch, capped at 2,400.
  const auto large = contextOf("main", "M a.txt", QString(50'000, 'p'));
  const QString block = buildAppleContextBlock(large);
  EXPECT_LE(Graphemes::count(block), 3000);
  EXPECT_EQ(block, buildContextBlock(large, 2400, 700));
  // A file list past its 700 budget is cut, and the block still fits.
  QString files;
  for (int i = 0; files.size() < 900; ++i) files += QStringLiteral("M src/file%1.cpp\n").arg(i, 4, 10, QLatin1Char('0'));
  const QString crowdedBlock = buildAppleContextBlock(contextOf("main", files, QString(50'000, 'p')));
  EXPECT_LE(Graphemes::count(crowdedBlock), 3000);
  EXPECT_TRUE(crowdedBlock.contains("\n[+ 12 more files omitted]\n\nStaged patch:"));
  // A branch so long that the 600 floor overflows: one step to 400, and the block may stay over.
  const auto longBranch = contextOf(QString(5000, 'b'), "M a.txt", QString(50'000, 'p'));
  EXPECT_EQ(buildAppleContextBlock(longBranch), buildContextBlock(longBranch, 400, 700));
  EXPECT_GT(Graphemes::count(buildAppleContextBlock(longBranch)), 3000);
}

TEST(CommitMessagePrompt, TemplatePlaceholders) {
  const auto main = contextOf("main", "M a.txt", "the patch");
  struct Case {
    QString templateText;
    QString expected;
  };
  const QList<Case> cases{
      {"{{ branch }} / {branch} / {{author}} / {stagedFiles", "main / main / {{author}} / {stagedFiles"},
      {"{{ branch }", "{main"},
      {"", ""},
      {"no placeholders at all", "no placeholders at all"},
      {"{ stagedFiles }|{stagedPatch}|{linkedIssue}|{Branch}", "M a.txt|the patch||{Branch}"},
      {"caf\u00e9 {branch}", "caf\u00e9 main"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderTemplate(c.templateText, main, 1000), c.expected) << c.templateText.toStdString();
  // The default template is the base prompt and the full context block.
  EXPECT_EQ(renderTemplate("{basePrompt}", main, 1000), basePrompt() + buildContextBlock(main, 1000, std::nullopt));
  // An inserted value is not scanned again.
  const auto braced = contextOf("{stagedFiles}", "M a.txt", "");
  EXPECT_EQ(renderTemplate("{branch}", braced, 1000), "{stagedFiles}");
  // Nothing staged: the variable is empty, the block says so.
  const auto nothing = contextOf(std::nullopt, "", "");
  EXPECT_EQ(renderTemplate("[{stagedFiles}]", nothing, 1000), "[]");
  EXPECT_EQ(renderTemplate("{branch}", nothing, 1000), "(detached)");
}

TEST(CommitMessagePrompt, GraphemeCountsAgreeWithTheBoundaryFinder) {
  for (const QString& text : {QString(), QStringLiteral("plain ascii"), QStringLiteral("a\r\nb\rc\n\r\n"),
                              QStringLiteral("e\u0301 caf\u00e9 \U0001F468\u200D\U0001F469\u200D\U0001F467 x"),
                              QStringLiteral("\r\n\r\n")}) {
    const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
    const qsizetype characters = static_cast<qsizetype>(bounds.size()) - 1;
    EXPECT_EQ(Graphemes::count(text), characters) << text.toStdString();
    for (qsizetype n = 0; n <= characters + 1; ++n)
      EXPECT_EQ(Graphemes::prefixEnd(text, n), bounds[size_t(std::min(n, characters))]) << text.toStdString() << " " << n;
  }
}

}  // namespace
