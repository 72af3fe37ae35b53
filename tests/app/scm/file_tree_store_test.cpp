#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <filesystem>
#include <unistd.h>

#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "scm/file_tree_loader.h"
#include "scm/file_tree_store.h"
#include "scm_repo_fixture.h"

namespace {

QStringList namesOf(const QList<FileTreeEntry>& entries) {
  QStringList names;
  for (const FileTreeEntry& entry : entries) names.append(entry.name);
  return names;
}

class StatusReads : public ::testing::Test {
 protected:
  void SetUp() override { repo = repos.makeRepo(QStringLiteral("repo"), {{"a.txt", "a\n"}}); }
  int statusRuns() const { return wrapper.runsWith(QStringLiteral("status")); }

  scmtest::ScmRepo repos;
  scmtest::GitWrapper wrapper{repos.path(QStringLiteral("wrapper"))};
  QString repo;
};

}  // namespace

TEST(FileTreeLoader, ListsFoldersFirstInNameOrderWithoutHiddenNoiseOrDanglingLinks) {
  scmtest::ScmRepo repos;
  const QString dir = repos.path(QStringLiteral("tree"));
  const QByteArray at = NativeName::encode(dir) + '/';
  for (const QByteArray& name : {QByteArray("b.txt"), QByteArray("a.txt"), QByteArray(".env"), QByteArray("caf\xe9.txt"),
                                QByteArray("B/x"), QByteArray("A/x"), QByteArray(".git/HEAD"), QByteArray("Readme"),
                                QByteArray("README"), QByteArray("node_modules/m.js"), QByteArray("package-lock.json")})
    scmtest::writeBytes(at + name, "x");
  ASSERT_EQ(::symlink((at + "A").constData(), (at + "linkdir").constData()), 0);
  ASSERT_EQ(::symlink((at + "nowhere").constData(), (at + "dangling").constData()), 0);

  const QStringList hidden = namesOf(FileTreeLoader::children(dir, false));
  EXPECT_EQ(hidden.mid(0, 3), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("linkdir")}));
  EXPECT_EQ(hidden.mid(3, 2), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
  EXPECT_TRUE(hidden.contains(NativeName::decode("caf\xe9.txt")));
  EXPECT_FALSE(hidden.contains(QStringLiteral("dangling")));
  EXPECT_FALSE(hidden.contains(QStringLiteral(".env")));
  const QStringList shown = namesOf(FileTreeLoader::children(dir, true));
  EXPECT_TRUE(shown.contains(QStringLiteral(".env")));
  EXPECT_FALSE(shown.contains(QStringLiteral(".git")));
  EXPECT_FALSE(shown.contains(QStringLiteral("node_modules")));
  EXPECT_FALSE(shown.contains(QStringLiteral("package-lock.json")));
  EXPECT_EQ(FileTreeLoader::children(dir + QStringLiteral("/missing"), true), QList<FileTreeEntry>{});

  EXPECT_EQ(FileTreeLoader::relativePath(dir, dir), QStringLiteral("."));
  EXPECT_EQ(FileTreeLoader::relativePath(dir + QStringLiteral("/a.txt"), dir), QStringLiteral("a.txt"));
  EXPECT_EQ(FileTreeLoader::relativePath(dir + QStringLiteral("x/a.txt"), dir), std::nullopt);
}

TEST(FileTreeStore, ListingsAreCachedPerDotfileSettingAndDroppedBelowAFolderOnly) {
  scmtest::ScmRepo repos;
  for (const char* folder : {"w/src/lib", "w/srcx"}) QDir().mkpath(repos.path(QString::fromLatin1(folder)));
  FileTreeStore store;
  QSignalSpy changes(&store, &FileTreeStore::dirCacheChanged);
  for (const char* folder : {"w", "w/src", "w/src/lib", "w/srcx"})
    for (bool dotfiles : {false, true}) store.children(repos.path(QString::fromLatin1(folder)), dotfiles);
  EXPECT_EQ(store.dirCache().size(), 8);
  store.children(repos.path(QStringLiteral("w")), true);  // cached: no change
  EXPECT_EQ(changes.size(), 8);
  store.invalidate(repos.path(QStringLiteral("w/src")));
  QStringList kept = store.dirCache().keys();
  kept.sort();
  const QString w = repos.path(QStringLiteral("w"));
  EXPECT_EQ(kept, (QStringList{w + QStringLiteral("/srcx|0"), w + QStringLiteral("/srcx|1"), w + QStringLiteral("|0"),
                               w + QStringLiteral("|1")}));
  const qsizetype before = changes.size();
  store.invalidate(repos.path(QStringLiteral("w/nothing")));
  EXPECT_EQ(changes.size(), before);
}

TEST_F(StatusReads, RequestsDuringAReadGiveExactlyOneMoreAfterIt) {
  FileTreeStore store;
  for (int requests : {2, 5}) {
    const int before = statusRuns();
    wrapper.setHold(true);
    store.refreshGitStatus(repo);
    ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 1; }));
    for (int i = 1; i < requests; ++i) store.refreshGitStatus(repo);
    wrapper.setHold(false);
    ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(repo); }));
    EXPECT_EQ(statusRuns() - before, 2) << requests << " requests";
  }
}

TEST_F(StatusReads, LinkedAndDirectPathsShareOneRead) {
  const QString link = repos.path(QStringLiteral("link"));
  ASSERT_EQ(::symlink(NativeName::encode(repo).constData(), NativeName::encode(link).constData()), 0);
  FileTreeStore store;
  wrapper.setHold(true);
  store.refreshGitStatus(link);
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 1; }));
  EXPECT_TRUE(store.isLoading(repo));
  store.refreshGitStatus(repo);  // remembered: one more read after this one
  wrapper.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(repo); }));
  EXPECT_EQ(statusRuns(), 2);
  EXPECT_EQ(store.gitByWorktree().keys(), QStringList{repo});
  EXPECT_EQ(store.dirtyCount(link), 0);
}

TEST_F(StatusReads, AFailedReadKeepsTheLastGoodMapAndAnUnchangedOneNotifiesNobody) {
  FileTreeStore store;
  QSignalSpy changes(&store, &FileTreeStore::gitStatusChanged);
  EXPECT_EQ(store.dirtyCount(repo), 0);
  scmtest::writeBytes(NativeName::encode(repo) + "/new.txt", "n\n");
  store.refreshGitStatus(repo);
  ASSERT_TRUE(scmtest::eventually([&] { return changes.size() == 1; }));
  EXPECT_EQ(store.dirtyCount(repo), 1);
  EXPECT_EQ(store.statusError(repo), std::nullopt);

  store.refreshGitStatus(repo);  // the same answer
  ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(repo); }));
  EXPECT_EQ(changes.size(), 1);

  wrapper.setFail(true);
  store.refreshGitStatus(repo);
  ASSERT_TRUE(scmtest::eventually([&] { return changes.size() == 2; }));
  EXPECT_EQ(store.dirtyCount(repo), 1);
  EXPECT_EQ(store.statusError(repo), QStringLiteral("fatal: cannot change to the worktree"));
  wrapper.setFail(false);

  store.refreshGitStatus(repo);
  ASSERT_TRUE(scmtest::eventually([&] { return changes.size() == 3; }));
  EXPECT_EQ(store.statusError(repo), std::nullopt);
}

TEST_F(StatusReads, ADeletedWorktreeKeepsItsMapAndRecordsGitsError) {
  FileTreeStore store;
  scmtest::writeBytes(NativeName::encode(repo) + "/caf\xe9.txt", "n\n");
  store.refreshGitStatus(repo);
  ASSERT_TRUE(scmtest::eventually([&] { return store.dirtyCount(repo) == 1; }));
  EXPECT_NE(store.statusMap(repo)->find(NativeName::decode("caf\xe9.txt")), nullptr);
  std::filesystem::remove_all(std::filesystem::path(NativeName::encode(repo).toStdString()));  // QDir skips the Latin-1 name
  store.refreshGitStatus(repo);
  ASSERT_TRUE(scmtest::eventually([&] { return store.statusError(repo).has_value(); }));
  EXPECT_EQ(store.dirtyCount(repo), 1);
  EXPECT_FALSE(store.statusError(repo)->isEmpty());
}
