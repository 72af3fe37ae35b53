#include <gtest/gtest.h>

#include <QDir>
#include <unistd.h>

#include "cockpit/cockpit_store.h"
#include "vault/user_stores.h"
#include "kit/text/native_name.h"
#include "scm/file_tree_store.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_status_queries.h"
#include "scm/source_control_panel_model.h"
#include "scm/unified_diff_parser.h"
#include "scm_repo_fixture.h"
#include "scm_workspace.h"

namespace {

class EveryCaseRepo : public ::testing::Test {
 protected:
  void SetUp() override { repo = repos.makeEveryCaseRepo(QStringLiteral("repo")); }

  QList<GitFileStatus> statuses() const {
    const GitWorktrees::Output output = GitWorktrees::runGitRead(repo, GitWorktrees::statusArguments());
    EXPECT_EQ(output.status, 0) << output.err.toStdString();
    return GitFileStatusParser::parse(output.rawOut, repo);
  }

  scmtest::ScmRepo repos;
  QString repo;
};

}  // namespace

TEST_F(EveryCaseRepo, OneRecordPerNameAndEachNamesItsBytesOnDisk) {
  const QList<GitFileStatus> records = statuses();
  const QStringList paths = scmtest::pathsOf(records);
  EXPECT_EQ(QSet<QString>(paths.cbegin(), paths.cend()).size(), paths.size()) << "a name twice";
  EXPECT_EQ(records.size(), 18);
  for (const GitFileStatus& record : records) {
    const QByteArray onDisk = NativeName::encode(repo) + '/' + NativeName::encode(record.relativePath);
    if (record.relativePath == QStringLiteral("del.txt")) continue;
    EXPECT_EQ(::access(onDisk.constData(), F_OK), 0) << onDisk.toStdString();
  }
  const GitStatusMap map = GitFileStatusParser::map(records);
  EXPECT_EQ(map.find(QStringLiteral("moved.txt"))->index, QLatin1Char(' '));
  EXPECT_EQ(map.find(QStringLiteral("moved.txt"))->workTree, QLatin1Char('R'));
  EXPECT_EQ(map.find(QStringLiteral("orig.txt")), nullptr);
  EXPECT_NE(map.find(QStringLiteral("build2/")), nullptr);
  EXPECT_NE(map.find(QStringLiteral("new -> name.txt")), nullptr);
  EXPECT_NE(map.find(NativeName::decode("caf\xe9.txt")), nullptr);
  EXPECT_NE(map.find(NativeName::decode("caf\xe8.txt")), nullptr);
  EXPECT_EQ(NativeName::display(NativeName::decode("caf\xe9.txt")), QStringLiteral("caf\uFFFD.txt"));
}

TEST_F(EveryCaseRepo, TheSectionsPutEachFileInOnePlace) {
  CockpitStore cockpit;
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  FileTreeStore store;
  SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
  model.appeared();
  ASSERT_TRUE(scmtest::eventually([&] { return model.rows(SourceControlArea::conflicts).size() == 2; }));
  ASSERT_TRUE(scmtest::eventually([&] { return !model.rows(SourceControlArea::untracked).isEmpty(); }));
  EXPECT_EQ(scmtest::pathsOf(model.rows(SourceControlArea::conflicts)), (QStringList{QStringLiteral("both.txt"), QStringLiteral("c.txt")}));
  EXPECT_EQ(scmtest::pathsOf(model.rows(SourceControlArea::staged)),
            (QStringList{QStringLiteral("added.txt"), QStringLiteral("mm.txt"), QStringLiteral("new -> name.txt")}));
  const QStringList changes = scmtest::pathsOf(model.rows(SourceControlArea::changes));
  EXPECT_EQ(changes.size(), 11);
  EXPECT_EQ(changes.mid(changes.indexOf(QStringLiteral("A.txt")), 3),
            (QStringList{QStringLiteral("A.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
  for (const QString& name : {QStringLiteral("del.txt"), QStringLiteral("moved.txt"), QStringLiteral("*"),
                              QStringLiteral("qu\"ote.txt"), QStringLiteral("new\nline.txt"), QStringLiteral("caf\u00e9.txt"),
                              NativeName::decode("caf\xe9.txt"), NativeName::decode("caf\xe8.txt")})
    EXPECT_TRUE(changes.contains(name)) << name.toStdString();
  EXPECT_EQ(scmtest::pathsOf(model.rows(SourceControlArea::untracked)),
            (QStringList{QStringLiteral("build2/"), QStringLiteral("my file.txt")}));
  EXPECT_EQ(model.rows(SourceControlArea::conflicts)[1].index, QLatin1Char('U'));
}

// The user's config may quote nothing, drop or change the prefixes and hand the diff to another
// program: each file's diff still names only that file, under its own path.
TEST_F(EveryCaseRepo, EachFileDiffIsThatFileAloneWhateverTheConfigSays) {
  const QString junk = repos.path(QStringLiteral("junk-diff"));
  scmtest::writeBytes(NativeName::encode(junk), "#!/bin/sh\necho 'diff --git a/junk b/junk'\n");
  QFile::setPermissions(junk, QFile::ReadOwner | QFile::ExeOwner);
  for (const QList<QByteArray>& setting : QList<QList<QByteArray>>{{"core.quotePath", "false"}, {"diff.noprefix", "true"},
                                                                   {"diff.mnemonicPrefix", "true"},
                                                                   {"diff.external", NativeName::encode(junk)}})
    scmtest::git(repo, {"config", setting[0], setting[1]});
  scmtest::GitWrapper wrapper(repos.path(QStringLiteral("wrapper")));
  for (const GitFileStatus& record : statuses()) {
    const SourceControlArea area = record.area();
    if (area == SourceControlArea::untracked || record.index == QLatin1Char('U') || record.relativePath.startsWith(QStringLiteral("both")))
      continue;
    const bool staged = area == SourceControlArea::staged;
    const GitWorktrees::Output output = GitWorktrees::fileDiff(record.relativePath, staged, repo);
    ASSERT_EQ(output.status, 0) << output.err.toStdString();
    const QList<DiffFileSection> sections = UnifiedDiffParser::splitIntoFiles(NativeName::decode(output.rawOut));
    ASSERT_EQ(sections.size(), 1) << record.relativePath.toStdString();
    EXPECT_EQ(sections[0].path, record.relativePath);
    EXPECT_EQ(wrapper.runs().last(),
              GitWorktrees::readCommand(repo, GitWorktrees::diffArguments(staged ? QStringList{QStringLiteral("--cached")} : QStringList{},
                                                                          {record.relativePath}), QStringList())
                  .arguments);
  }
  EXPECT_GE(wrapper.runs().size(), 14);
}

TEST_F(EveryCaseRepo, ConflictQueriesAndTheBranch) {
  EXPECT_TRUE(GitWorktrees::isUnmerged(QStringLiteral("c.txt"), repo));
  EXPECT_FALSE(GitWorktrees::isUnmerged(QStringLiteral("*"), repo));
  EXPECT_FALSE(GitWorktrees::isUnmerged(QStringLiteral("mm.txt"), repo));
  EXPECT_EQ(GitWorktrees::unmergedPaths(repo), (QSet<QString>{QStringLiteral("c.txt"), QStringLiteral("both.txt")}));
  EXPECT_EQ(GitWorktrees::threeWayVersions(QStringLiteral("c.txt"), repo),
            (ThreeWayVersions{QStringLiteral("base\n"), QStringLiteral("ours\n"), QStringLiteral("theirs\n")}));
  EXPECT_EQ(GitWorktrees::threeWayVersions(QStringLiteral("both.txt"), repo),
            (ThreeWayVersions{QString(), QStringLiteral("ours both\n"), QStringLiteral("theirs both\n")}));
  EXPECT_EQ(GitWorktrees::threeWayVersions(QStringLiteral("mm.txt"), repo), std::nullopt);
  EXPECT_EQ(GitWorktrees::currentBranch(repo), QStringLiteral("main"));
}

TEST(GitStatusQueries, BranchWhenDetachedAndOutsideARepository) {
  scmtest::ScmRepo repos;
  const QString repo = repos.makeRepo(QStringLiteral("r"), {{"a.txt", "a\n"}});
  scmtest::git(repo, {"checkout", "-q", "--detach"});
  EXPECT_EQ(GitWorktrees::currentBranch(repo), QStringLiteral("HEAD"));
  QDir().mkpath(repos.path(QStringLiteral("plain")));
  EXPECT_EQ(GitWorktrees::currentBranch(repos.path(QStringLiteral("plain"))), std::nullopt);
  EXPECT_TRUE(GitWorktrees::unmergedPaths(repos.path(QStringLiteral("plain"))).isEmpty());
}

TEST(GitStatusQueries, ThreeStagesOverTheLimitGiveNothing) {
  scmtest::ScmRepo repos;
  const QByteArray big(2'000'000, 'x');
  const QString repo = repos.makeRepo(QStringLiteral("r"), {{"f.txt", big}});
  const QByteArray at = NativeName::encode(repo) + '/';
  auto conflictWith = [&](const QByteArray& ours, const QByteArray& theirs) {
    scmtest::git(repo, {"checkout", "-q", "-B", "other", "main"});
    scmtest::writeBytes(at + "f.txt", theirs);
    scmtest::git(repo, {"commit", "-q", "-am", "theirs"});
    scmtest::git(repo, {"checkout", "-q", "-B", "ours", "main"});
    scmtest::writeBytes(at + "f.txt", ours);
    scmtest::git(repo, {"commit", "-q", "-am", "ours"});
    scmtest::git(repo, {"merge", "-q", "other"}, true);
  };
  conflictWith(QByteArray(2'000'000, 'o'), QByteArray(2'000'000, 't'));
  EXPECT_TRUE(GitWorktrees::threeWayVersions(QStringLiteral("f.txt"), repo).has_value());
  scmtest::git(repo, {"merge", "--abort"});
  conflictWith(QByteArray(2'000'000, 'o'), QByteArray(2'000'001, 't'));
  EXPECT_TRUE(GitWorktrees::isUnmerged(QStringLiteral("f.txt"), repo));
  EXPECT_EQ(GitWorktrees::threeWayVersions(QStringLiteral("f.txt"), repo), std::nullopt);
}
