#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "../scm_repo_fixture.h"
#include "kit/text/native_name.h"
#include "scm/diff/diff_loads.h"
#include "support/test_env.h"
#include "worktrees/git_tool_runner.h"

namespace {

using scmtest::git;
using scmtest::writeBytes;

class DiffLoadsTest : public ::testing::Test {
 protected:
  void TearDown() override { GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git")); }
  // A git that prints `out` (from a file) to standard output, `err` to standard error and exits `status`.
  void fakeGit(const QByteArray& out, const QByteArray& err, int status) {
    const QByteArray folder = NativeName::encode(repos.path("fake"));
    writeBytes(folder + "/out", out);
    writeBytes(folder + "/err", err);
    writeBytes(folder + "/git", "#!/bin/sh\ncat \"$(dirname \"$0\")/out\"\ncat \"$(dirname \"$0\")/err\" >&2\nexit " +
                                    QByteArray::number(status) + "\n");
    QFile::setPermissions(repos.path("fake/git"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GitWorktrees::setGitPath(repos.path("fake/git"));
  }
  // The diff runs the wrapper logged (each read lists the filter drivers with git config first).
  static QList<QStringList> diffRuns(const scmtest::GitWrapper& wrapper) {
    QList<QStringList> runs;
    for (const QStringList& run : wrapper.runs())
      if (run.contains(QStringLiteral("diff"))) runs.append(run);
    return runs;
  }
  scmtest::ScmRepo repos;
};

TEST_F(DiffLoadsTest, AFileDiffAsksForItsSideAndItsWholeName) {
  const QString repo = repos.makeRepo("repo", {{"my file.txt", "one\n"}, {"b.txt", "b\n"}});
  writeBytes(NativeName::encode(repo) + "/my file.txt", "two\n");
  writeBytes(NativeName::encode(repo) + "/b.txt", "b staged\n");
  git(repo, {"add", "b.txt"});
  scmtest::GitWrapper wrapper(repos.path("wrapper"));

  const auto unstaged = DiffLoads::loadFileDiff("my file.txt", false, repo);
  EXPECT_FALSE(unstaged.tooLarge);
  EXPECT_FALSE(unstaged.error);
  QStringList texts;
  for (const DiffLine& line : unstaged.content) texts << line.text;
  EXPECT_TRUE(texts.contains("-one"));
  EXPECT_TRUE(texts.contains("+two"));
  EXPECT_EQ(texts.last(), QString());  // the output's final line feed

  const auto staged = DiffLoads::loadFileDiff("b.txt", true, repo);
  EXPECT_EQ(staged.content.size(), 8);  // four header lines, the hunk, -b, +b staged, the end
  const QList<QStringList> runs = diffRuns(wrapper);
  // The staged side first looks for a rename that ends at this path, then reads the diff.
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[0].mid(runs[0].indexOf("diff") + 1, 3), (QStringList{"--no-ext-diff", "--no-textconv", "--no-color"}));
  EXPECT_EQ(runs[0].last(), "my file.txt");
  EXPECT_EQ(runs[0].at(runs[0].size() - 2), "--");
  EXPECT_TRUE(runs[1].contains("--name-status"));
  EXPECT_EQ(runs[2].at(runs[2].indexOf("--no-color") + 1), "--cached");
  EXPECT_EQ(runs[2].last(), "b.txt");
  EXPECT_EQ(runs[2].at(1), repo);
}

TEST_F(DiffLoadsTest, TheCombinedDiffIsAgainstHeadAndNamesSectionsByWholePaths) {
  const QString repo = repos.makeRepo("repo", {{"a.txt", "a\n"}, {"my file.txt", "m\n"}, {"z.txt", "z\n"}});
  const QByteArray at = NativeName::encode(repo) + '/';
  writeBytes(at + "a.txt", "a staged\n");
  git(repo, {"add", "a.txt"});
  writeBytes(at + "my file.txt", "m changed\n");
  writeBytes(at + "untracked.txt", "new\n");
  scmtest::GitWrapper wrapper(repos.path("wrapper"));
  const auto load = DiffLoads::loadCombinedDiff(repo);
  ASSERT_EQ(load.content.size(), 2);
  EXPECT_EQ(load.content[0].path, "a.txt");
  EXPECT_EQ(load.content[1].path, "my file.txt");
  EXPECT_EQ(load.content[1].lines.first().id, 0);
  ASSERT_EQ(diffRuns(wrapper).size(), 1);
  const QStringList run = diffRuns(wrapper).first();
  EXPECT_EQ(run.at(run.indexOf("--no-color") + 1), "HEAD");
  EXPECT_EQ(run.last(), "--");

  const QString empty = repos.makeRepo("clean", {{"a.txt", "a\n"}});
  const auto clean = DiffLoads::loadCombinedDiff(empty);
  EXPECT_TRUE(clean.content.isEmpty());
  EXPECT_FALSE(clean.error);
}

TEST_F(DiffLoadsTest, ARepositoryWithoutCommitsShowsGitsError) {
  const QString repo = repos.path("fresh");
  QDir().mkpath(repo);
  git(repo, {"init", "-q"});
  const auto load = DiffLoads::loadCombinedDiff(repo);
  ASSERT_TRUE(load.error);
  EXPECT_TRUE(load.error->contains("HEAD")) << load.error->toStdString();
}

struct OutputCase {
  const char* name;
  QByteArray out, err;
  int status;
  bool tooLarge;
  std::optional<QString> error;
  qsizetype lines;
};

class DiffOutputs : public DiffLoadsTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(DiffOutputs, DecideTheSheetsState) {
  const OutputCase& c = GetParam();
  fakeGit(c.out, c.err, c.status);
  const auto load = DiffLoads::loadFileDiff("x", false, repos.root());
  EXPECT_EQ(load.tooLarge, c.tooLarge);
  EXPECT_EQ(load.error, c.error);
  EXPECT_EQ(load.content.size(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    DiffLoads, DiffOutputs,
    ::testing::Values(
        OutputCase{"exactlyTheLimit", QByteArray(6'000'000, 'x'), "", 0, false, std::nullopt, 1},
        OutputCase{"oneOverTheLimit", QByteArray(6'000'001, 'x'), "", 0, true, std::nullopt, 0},
        OutputCase{"statusOneWithADiff", "@@ -1 +1 @@\n-a\n+b\n", "warning\n", 1, false, std::nullopt, 4},
        OutputCase{"status128Silent", "", "", 128, false, QString(), 0},
        OutputCase{"status128WithItsError", "", "fatal: bad revision\n", 128, false, QString("fatal: bad revision\n"), 0},
        OutputCase{"garbageOnStandardOutput", QByteArray("\xff\xfe\x00\x01+\x80\n-\xc3\n", 10), "", 1, false,
                   std::nullopt, 3},
        OutputCase{"garbageOnStandardError", "", QByteArray("\xff\x00\x9c", 3), 2, false, QString::fromUtf8(QByteArray("\xff\x00\x9c", 3)), 0},
        OutputCase{"silentSuccess", "", "", 0, false, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiffLoadsTest, AGitHeldPastTheDeadlineIsATimeout) {
  const QString repo = repos.makeRepo("repo", {{"a.txt", "a\n"}});
  scmtest::GitWrapper wrapper(repos.path("wrapper"));
  wrapper.setHold(true);
  const auto load = DiffLoads::loadFileDiff("a.txt", false, repo);
  EXPECT_EQ(load.error, QString("timeout"));
  EXPECT_TRUE(load.content.isEmpty());
}

// The kernel's peak resident size of this process, in kB, since the last reset.
qint64 peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

TEST_F(DiffLoadsTest, AHugeDiffIsTooLargeWithoutBeingHeld) {
  const QString repo = repos.makeRepo("repo", {{"a.txt", "a\n"}});
  {
    std::ofstream big((NativeName::encode(repo) + "/big.txt").toStdString(), std::ios::binary);
    const std::string line(99, 'y');
    for (int k = 0; k < 3'000'000; ++k) big << line << '\n';  // 300 MB
  }
  git(repo, {"add", "big.txt"});
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here
  const qint64 before = peakKilobytes();
  ASSERT_GT(before, 0);
  const auto load = DiffLoads::loadFileDiff("big.txt", true, repo);
  EXPECT_TRUE(load.tooLarge);
  EXPECT_LT(peakKilobytes() - before, 150 * 1024);
}

// A conflicted repository: `file` with `base` in main, `ours` on main and `theirs` on other
// (a null version: the side has no such file), merged.
QString conflicted(const scmtest::ScmRepo& repos, const QString& name, const std::optional<QByteArray>& base,
                   const std::optional<QByteArray>& ours, const std::optional<QByteArray>& theirs) {
  const QString repo = repos.makeRepo(name, {{"keep.txt", "k\n"}});
  const QByteArray file = NativeName::encode(repo) + "/f.txt";
  auto put = [&](const std::optional<QByteArray>& text, const char* message) {
    if (text) writeBytes(file, *text);
    else QFile::remove(QString::fromUtf8(file));
    git(repo, {"add", "-A"});
    git(repo, {"commit", "-q", "--allow-empty", "-m", message});
  };
  put(base, "base");
  git(repo, {"checkout", "-q", "-b", "other"});
  put(theirs, "theirs");
  git(repo, {"checkout", "-q", "main"});
  put(ours, "ours");
  git(repo, {"merge", "-q", "other"}, true);
  return repo;
}

using H = ThreeWayLineHighlight;

TEST_F(DiffLoadsTest, ConflictsOfRealMerges) {
  const auto both = DiffLoads::loadThreeWay("f.txt", conflicted(repos, "both", std::nullopt, "o1\no2\n", "t1\n"));
  ASSERT_FALSE(both.tooLarge || both.unavailable);
  EXPECT_TRUE(both.columns.base.lines.isEmpty());
  EXPECT_EQ(both.columns.ours.highlights, (QList<H>{H::oursChange, H::oursChange, H::oursChange}));
  EXPECT_EQ(both.columns.theirs.highlights, (QList<H>{H::theirsChange, H::theirsChange}));

  const auto gone = DiffLoads::loadThreeWay("f.txt", conflicted(repos, "gone", "a\nb\nc\n", "a\nB\nc\n", std::nullopt));
  ASSERT_FALSE(gone.tooLarge || gone.unavailable);
  EXPECT_TRUE(gone.columns.theirs.lines.isEmpty());
  EXPECT_EQ(gone.columns.base.highlights, (QList<H>{H::modified, H::conflict, H::modified, H::modified}));

  const QString resolved = conflicted(repos, "resolved", "a\n", "b\n", "c\n");
  git(resolved, {"add", "f.txt"});
  EXPECT_TRUE(DiffLoads::loadThreeWay("f.txt", resolved).unavailable);

  const auto crlf = DiffLoads::loadThreeWay("f.txt", conflicted(repos, "crlf", "a\nb\n", "a\r\nb\r\n", "a\nB\n"));
  ASSERT_FALSE(crlf.tooLarge || crlf.unavailable);
  EXPECT_EQ(crlf.columns.ours.lines.first(), "a\r");
  EXPECT_EQ(crlf.columns.ours.highlights.first(), H::conflict);
}

}  // namespace
