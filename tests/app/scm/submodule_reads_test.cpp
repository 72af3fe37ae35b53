// Reads of a superproject: a submodule that changed in any way shows as changed, and the
// listing behind those reads finds each checked-out submodule, nested ones too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <functional>

#include "scm/diff/diff_loads.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_status_queries.h"
#include "scm_repo_fixture.h"
#include "worktrees/git_read.h"
#include "worktrees/git_submodules.h"
#include "worktrees/repo_queries.h"

namespace {

class SubmoduleReads : public ::testing::Test {
 protected:
  // A superproject at `relative` holding "sub", which holds "nested".
  QString makeSuperproject(const QString& relative) const {
    const QString nested = repos.makeRepo(relative + QStringLiteral("-nested"), {{"n.txt", "n\n"}});
    const QString sub = repos.makeRepo(relative + QStringLiteral("-sub"), {{"s.txt", "s\n"}});
    scmtest::ScmRepo::addSubmodule(sub, QStringLiteral("nested"), nested);
    const QString superproject = repos.makeRepo(relative, {{"top.txt", "top\n"}});
    scmtest::ScmRepo::addSubmodule(superproject, QStringLiteral("sub"), sub);
    return superproject;
  }

  static QList<DiffLine> submoduleDiff(const QString& superproject) {
    return DiffLoads::loadFileDiff(QStringLiteral("sub"), false, superproject).content;
  }

  scmtest::ScmRepo repos;
};

bool anyLineHolds(const QList<DiffLine>& lines, const QString& text) {
  for (const DiffLine& line : lines)
    if (line.text.contains(text)) return true;
  return false;
}

}  // namespace

TEST_F(SubmoduleReads, ASubmoduleThatChangedInAnyWayShowsAsChangedAndAnUntouchedOneDoesNot) {
  const struct {
    const char* name;
    std::function<void(const QString& superproject)> change;
    bool shows;
    const char* inDiff;  // what the submodule's diff says, when it says something
  } cases[] = {
      {"untouched", [](const QString&) {}, false, nullptr},
      {"a new commit checked out",
       [](const QString& superproject) { scmtest::git(superproject + QStringLiteral("/sub"), {"commit", "-q", "--allow-empty", "-m", "next"}); },
       true, "+Subproject commit "},
      {"a file changed", [](const QString& superproject) { scmtest::writeAged(superproject.toUtf8() + "/sub/s.txt", "t\n"); },
       true, "-dirty"},
      {"an untracked file", [](const QString& superproject) { scmtest::writeBytes(superproject.toUtf8() + "/sub/new.txt", "new\n"); },
       true, nullptr},
      {"a file of the nested submodule changed",
       [](const QString& superproject) { scmtest::writeAged(superproject.toUtf8() + "/sub/nested/n.txt", "m\n"); }, true, "-dirty"},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString superproject = makeSuperproject(QStringLiteral("case") + QString::number(++made));
    c.change(superproject);
    const GitWorktrees::Output listed = GitWorktrees::runGitRead(superproject, GitWorktrees::statusArguments());
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const GitStatusMap map = GitFileStatusParser::map(GitFileStatusParser::parse(listed.rawOut, superproject));
    const GitFileStatus* row = map.find(QStringLiteral("sub"));
    EXPECT_EQ(row != nullptr && row->workTree == QLatin1Char('M'), c.shows);
    const auto status = GitWorktrees::status(superproject, std::nullopt);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->dirty, c.shows ? 1 : 0);
    if (c.inDiff) {
      EXPECT_TRUE(anyLineHolds(submoduleDiff(superproject), QString::fromUtf8(c.inDiff)));
    }
  }
}

// "lone" is a repository added as a gitlink with no .gitmodules entry; "gone" was taken out of
// its folder. Only the checked-out ones are looked inside, and only their filters are listed.
TEST_F(SubmoduleReads, TheListingFindsEachCheckedOutSubmoduleAndItsFilters) {
  const QString superproject = makeSuperproject(QStringLiteral("repo"));
  const QString gone = repos.makeRepo(QStringLiteral("gone-origin"), {{"g.txt", "g\n"}});
  scmtest::ScmRepo::addSubmodule(superproject, QStringLiteral("gone"), gone);
  scmtest::git(superproject, {"submodule", "deinit", "-q", "-f", "gone"});
  repos.makeRepo(QStringLiteral("repo/lone"), {{"l.txt", "l\n"}});
  scmtest::git(superproject, {"add", "lone"});
  scmtest::git(superproject, {"commit", "-q", "-m", "lone"});
  for (const auto& [folder, driver] :
       {std::pair{superproject, "top"}, {superproject + QStringLiteral("/sub"), "middle"},
        {superproject + QStringLiteral("/sub/nested"), "deep"}, {superproject + QStringLiteral("/lone"), "alone"}})
    scmtest::git(folder, {"config", QByteArray("filter.") + driver + ".clean", "cat"});

  const QStringList expected{superproject + QStringLiteral("/lone"), superproject + QStringLiteral("/sub"),
                             superproject + QStringLiteral("/sub/nested")};
  const GitWorktrees::SubmoduleScan scan = GitWorktrees::scanSubmodules(superproject);
  EXPECT_TRUE(scan.complete);
  EXPECT_EQ(scan.folders, expected);
  EXPECT_EQ(GitWorktrees::scanSubmodules(superproject + QStringLiteral("/sub")).folders,
            QStringList{superproject + QStringLiteral("/sub/nested")});
  EXPECT_EQ(GitWorktrees::filterDrivers(superproject), QStringList{QStringLiteral("top")});
  QStringList every = scan.drivers;
  every.sort();
  EXPECT_EQ(every, (QStringList{QStringLiteral("alone"), QStringLiteral("deep"), QStringLiteral("middle"), QStringLiteral("top")}));
  // The status read leaves them all out, and still looks inside each submodule.
  const GitWorktrees::GitRead read = GitWorktrees::readCommand(superproject, GitWorktrees::statusArguments());
  EXPECT_EQ(QSet<QString>(read.drivers.cbegin(), read.drivers.cend()), QSet<QString>(every.cbegin(), every.cend()));
  EXPECT_FALSE(read.arguments.contains(QStringLiteral("--ignore-submodules=dirty")));
}

// "sub" keeps its worktree elsewhere (core.worktree), where "inner", a repository of its own,
// has a filter: git's status in "sub" reaches it, the scan cannot follow, so the read keeps git
// out of every submodule and no filter runs.
TEST_F(SubmoduleReads, ASubmoduleTheScanCannotFollowKeepsGitOutOfAllOfThem) {
  const QString superproject = makeSuperproject(QStringLiteral("repo"));
  const QString elsewhere = repos.path(QStringLiteral("elsewhere"));
  const QString inner = repos.makeRepo(QStringLiteral("elsewhere/inner"), {{"i.txt", "i\n"}});
  scmtest::git(superproject + QStringLiteral("/sub"), {"rm", "-q", "--cached", "-r", "nested"});
  scmtest::writeBytes(elsewhere.toUtf8() + "/s.txt", "s\n");
  const QByteArray innerCommit = scmtest::git(inner, {"rev-parse", "HEAD"}).trimmed();
  scmtest::git(superproject + QStringLiteral("/sub"), {"update-index", "--add", "--cacheinfo", "160000," + innerCommit + ",inner"});
  scmtest::git(superproject + QStringLiteral("/sub"), {"config", "core.worktree", elsewhere.toUtf8()});
  const QByteArray marker = repos.path(QStringLiteral("inner-filter-ran")).toUtf8();
  scmtest::git(inner, {"config", "filter.deep.clean", "touch '" + marker + "'; cat"});
  scmtest::writeBytes(inner.toUtf8() + "/.git/info/attributes", "*.txt filter=deep\n");
  scmtest::writeAged(inner.toUtf8() + "/i.txt", "j\n");
  // git itself does go there.
  scmtest::git(superproject, {"status", "--porcelain"});
  ASSERT_TRUE(QFile::exists(QString::fromUtf8(marker)));
  QFile::remove(QString::fromUtf8(marker));

  EXPECT_FALSE(GitWorktrees::scanSubmodules(superproject).complete);
  const GitWorktrees::Output listed = GitWorktrees::runGitRead(superproject, GitWorktrees::statusArguments());
  EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
  EXPECT_FALSE(QFile::exists(QString::fromUtf8(marker)));
}

// The look at the index files before any listing: false only where no index holds a gitlink.
TEST_F(SubmoduleReads, OnlyAnIndexWithoutGitlinksSparesTheListing) {
  const QString plain = repos.makeRepo(QStringLiteral("plain"), {{"p.txt", "p\n"}});
  const QString superproject = makeSuperproject(QStringLiteral("super"));
  QDir().mkpath(superproject + QStringLiteral("/below"));
  // A split index keeps its entries, the gitlink among them, in a shared file beside the index.
  const QString split = makeSuperproject(QStringLiteral("split"));
  scmtest::git(split, {"update-index", "--split-index"});
  ASSERT_FALSE(QDir(split + QStringLiteral("/.git")).entryList({QStringLiteral("sharedindex.*")}).isEmpty());
  QDir().mkpath(repos.path(QStringLiteral("no-repository")));
  const struct {
    QString folder;
    bool may;
  } cases[] = {
      {plain, false},
      {repos.path(QStringLiteral("no-repository")), false},
      {superproject, true},
      {superproject + QStringLiteral("/below"), true},
      {split, true},
      {superproject + QStringLiteral("/sub"), true},
      {superproject + QStringLiteral("/sub/nested"), true},  // the superprojects above it hold some
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    EXPECT_EQ(GitWorktrees::indexMayHoldGitlinks(c.folder), c.may);
  }
  EXPECT_TRUE(GitWorktrees::scanSubmodules(plain).folders.isEmpty());
  EXPECT_EQ(GitWorktrees::scanSubmodules(split).folders.size(), 2);
}
