// The parsers of git's and du's answers, on texts.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "worktrees/git_porcelain.h"
#include "worktrees/repo_queries.h"

using namespace GitWorktrees;

TEST(GitPorcelain, WorktreeListKeepsEveryRecordAndItsAttributes) {
  // The second record follows without a blank line; the bare entry is dropped.
  const QString text = QStringLiteral(
      "worktree /nonexistent-bare\nbare\n\n"
      "worktree /nonexistent-a\nHEAD 1111\nbranch refs/heads/feature/a\nlocked\n"
      "worktree /nonexistent-b\nHEAD 2222\ndetached\nlocked on a stick\nprunable gitdir file points to non-existent location\n\n"
      "worktree /nonexistent-c\nHEAD 3333\nbranch plain\nprunable\nlockedx\n");
  const QList<GitWorktree> list = parseWorktreeList(text);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0], (GitWorktree{QStringLiteral("/nonexistent-a"), QStringLiteral("feature/a"), QStringLiteral("1111"),
                                  true, QString(), std::nullopt}));
  EXPECT_EQ(list[1], (GitWorktree{QStringLiteral("/nonexistent-b"), std::nullopt, QStringLiteral("2222"), false,
                                  QStringLiteral("on a stick"),
                                  QStringLiteral("gitdir file points to non-existent location")}));
  EXPECT_EQ(list[2], (GitWorktree{QStringLiteral("/nonexistent-c"), QStringLiteral("plain"), QStringLiteral("3333"), false,
                                  std::nullopt, QString()}));
  EXPECT_TRUE(parseWorktreeList(QString()).isEmpty());
}

TEST(GitPorcelain, AheadBehindIsExactlyTwoNumbers) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> pair;
  };
  const Case cases[] = {
      {"3\t5\n", std::pair(3, 5)}, {"0 12", std::pair(0, 12)}, {"  7   1  \n", std::pair(7, 1)},
      {"3", std::nullopt},         {"1 2 3", std::nullopt},    {"1 x", std::nullopt},
      {"-1 2", std::nullopt},      {"", std::nullopt},         {"99999999999 1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseAheadBehind(QString::fromLatin1(c.text)), c.pair);
  }
}

TEST(GitPorcelain, DiskUsageIsTheFirstFieldInKibibytes) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> bytes;
  };
  const Case cases[] = {{"12\t/some/path\n", 12288}, {"0 x", 0}, {"", std::nullopt}, {"x\t/p", std::nullopt},
                        {"12k\t/p", std::nullopt}, {"99999999999999999999\t/p", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDiskUsage(QString::fromLatin1(c.text)), c.bytes);
  }
}

TEST(GitPorcelain, MainRootFromAGitFile) {
  struct Case {
    const char* text;
    const char* folder;
    std::optional<QString> root;
  };
  const Case cases[] = {
      {"gitdir: /nonexistent-r/app/.git/worktrees/wt\n", "", QStringLiteral("/nonexistent-r/app")},
      {"gitdir: ../../app/.git/worktrees/wt\n", "/nonexistent-r/app-worktrees/wt", QStringLiteral("/nonexistent-r/app")},
      {"gitdir: /nonexistent-r/app/.git/modules/sub\n", "", std::nullopt},  // a submodule
      {"gitdir: /.git/worktrees/wt\n", "", std::nullopt},                     // nothing before the marker
      {"no tag here", "", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mainRootFromGitFileContents(QString::fromLatin1(c.text), QString::fromLatin1(c.folder)), c.root);
  }
  // No file system path holds a NUL (found by the fuzzer: the text came back unresolved).
  EXPECT_EQ(mainRootFromGitFileContents(QStringLiteral("gitdir: ") + QChar(0) + QStringLiteral("./a/.git/worktrees/w"),
                                        QStringLiteral("/r/wt")),
            std::nullopt);
}

TEST(GitPorcelain, BranchNamesFollowGitsRules) {
  const char* valid[] = {"feature/login", "a", "a@b", "fix-1.2", "x/y/z"};
  const char* invalid[] = {"", "@", "/a", "a/", "-a", "a.", "a.lock", "a//b", "a..b", "a@{b", "a b", "a~b", "a^b",
                           "a:b", "a?b", "a*b", "a[b", "a\\b", "a\x7f" "b", "a\tb", "a\nb", "a\r\nb", "x/.hidden",
                           "x/y.lock/z"};
  for (const char* name : valid) EXPECT_TRUE(validateBranchName(QString::fromLatin1(name))) << name;
  for (const char* name : invalid) EXPECT_FALSE(validateBranchName(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(validateBranchName(QStringLiteral("função/ação")));
}
