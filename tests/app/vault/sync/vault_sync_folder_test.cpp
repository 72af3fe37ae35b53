// The sync folder's files: layout, manifest, the snapshot's duplicate and damage rules, and a
// removal that keeps what is not ours.
#include "vault/sync/vault_sync_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_env.h"

namespace {

namespace Envelope = VaultSyncEnvelope;

Envelope::Keys folderKeys(const QString& secret) {
  return std::get<Envelope::Keys>(Envelope::keys(secret, QByteArray(32, 's'), 1000));
}

EnvVault storedVault(const QString& id, qint64 updated) {
  EnvVault v;
  v.id = id;
  v.name = id.toUpper();
  v.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
  v.updatedAt = v.createdAt.addSecs(updated);
  return v;
}

class VaultSyncFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::home() + "/sync/ambrel";
    QDir(root).removeRecursively();
  }
  QString record(const VaultSyncFolder& folder, const EnvVault& v, const Envelope::Keys& keys, const QString& name = {}) {
    const QString path = name.isEmpty() ? folder.recordFile(Envelope::token(v.id, keys)) : folder.vaultsFolder() + "/" + name;
    EXPECT_FALSE(folder.write(std::get<QByteArray>(Envelope::seal(v, "dev", keys)), path));
    return path;
  }
  QString root;
  const Envelope::Keys keys = folderKeys("secret");
};

TEST_F(VaultSyncFolderTest, EnsureMakesTheLayoutAndWritesArePrivateAndWhole) {
  const VaultSyncFolder folder(root);
  EXPECT_FALSE(folder.ensure());
  EXPECT_TRUE(QFileInfo(folder.vaultsFolder()).isDir());
  EXPECT_FALSE(folder.ensure()) << "an existing layout is fine";
  const QString path = record(folder, storedVault("a", 1), keys);
  EXPECT_EQ(QFileInfo(path).fileName().size(), 72);
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(QDir(folder.vaultsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
  EXPECT_FALSE(folder.remove(path));
  EXPECT_FALSE(folder.remove(path)) << "a missing file is no error";
}

TEST_F(VaultSyncFolderTest, ManifestReadsAsNoneWhenMissingOrBroken) {
  const VaultSyncFolder folder(root);
  EXPECT_FALSE(folder.readManifest());
  EXPECT_FALSE(folder.isSetUp());
  ASSERT_FALSE(folder.ensure());
  for (const QByteArray& broken : {QByteArray("{"), QByteArray(R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":1,"salt":"AA=="})")}) {
    ASSERT_TRUE(testenv::writeFile(folder.manifestFile(), broken));
    EXPECT_FALSE(folder.readManifest());
    EXPECT_TRUE(folder.isSetUp()) << "an unreadable manifest is still another machine's folder";
  }
  QFile::remove(folder.manifestFile());
  EXPECT_FALSE(folder.isSetUp());
  record(folder, storedVault("a", 1), folderKeys("other"));
  EXPECT_TRUE(folder.isSetUp()) << "a record alone is a folder too";
}

TEST_F(VaultSyncFolderTest, SnapshotKeepsTheNewestCopyAndSetsAsideWhatDoesNotOpen) {
  const VaultSyncFolder folder(root);
  ASSERT_FALSE(folder.ensure());
  const QString token = Envelope::token("b", keys);
  const QString older = record(folder, storedVault("b", 1), keys);
  const QString newer = record(folder, storedVault("b", 5), keys, token + " 2.zbvsync");  // a sync tool's copy
  const QString tieFirst = record(folder, storedVault("a", 3), keys, Envelope::token("a", keys) + " 2.zbvsync");
  const QString tieSecond = record(folder, storedVault("a", 3), keys);
  const QString foreign = record(folder, storedVault("c", 1), folderKeys("other"));
  ASSERT_TRUE(testenv::writeFile(folder.vaultsFolder() + "/notes.txt", "x"));
  ASSERT_TRUE(testenv::writeFile(folder.vaultsFolder() + "/.hidden.zbvsync", "x"));
  ASSERT_TRUE(testenv::writeFile(folder.vaultsFolder() + "/empty.zbvsync", ""));
  const auto taken = folder.snapshot(keys);
  ASSERT_TRUE(std::holds_alternative<VaultSyncFolder::Snapshot>(taken));
  const auto& snapshot = std::get<VaultSyncFolder::Snapshot>(taken);
  ASSERT_EQ(snapshot.entries.size(), 2);
  EXPECT_EQ(snapshot.entries[0].vault.id, "a");
  EXPECT_EQ(snapshot.entries[1].vault.id, "b");
  EXPECT_EQ(snapshot.entries[1].vault.updatedAt, storedVault("b", 5).updatedAt);
  EXPECT_EQ(snapshot.entries[1].deviceId, "dev");
  QStringList superseded = snapshot.superseded;
  superseded.sort();
  QStringList expected{older, tieSecond};
  expected.sort();
  EXPECT_EQ(superseded, expected) << "of equal times the name that sorts first stays: " << tieFirst.toStdString();
  QStringList unreadable = snapshot.unreadable;
  unreadable.sort();
  QStringList damaged{folder.vaultsFolder() + "/empty.zbvsync", foreign};
  damaged.sort();
  EXPECT_EQ(unreadable, damaged);
  EXPECT_TRUE(snapshot.tombstones.isEmpty());
  EXPECT_FALSE(snapshot.tombstonesDamaged);
}

TEST_F(VaultSyncFolderTest, TombstonesOfOtherKeysAreEmptyInTheSnapshotButAFailureWhenReadDirectly) {
  const VaultSyncFolder folder(root);
  ASSERT_FALSE(folder.ensure());
  ASSERT_FALSE(folder.write(std::get<QByteArray>(Envelope::sealTombstones({{"x", QDateTime::currentDateTimeUtc()}},
                                                                          folderKeys("other"))),
                            folder.tombstoneFile()));
  const auto taken = folder.snapshot(keys);
  const auto& snapshot = std::get<VaultSyncFolder::Snapshot>(taken);
  EXPECT_TRUE(snapshot.tombstones.isEmpty());
  EXPECT_TRUE(snapshot.tombstonesDamaged);
  EXPECT_EQ(std::get<Envelope::Failure>(folder.readTombstones(keys)), Envelope::Failure::cannotOpen);
  QDir(folder.vaultsFolder()).removeRecursively();
  const auto bare = folder.snapshot(keys);
  EXPECT_TRUE(std::get<VaultSyncFolder::Snapshot>(bare).tombstones.isEmpty())
      << "no vaults/ folder: the table is not read";
}

TEST_F(VaultSyncFolderTest, RemoveAllDeletesOnlyOurFiles) {
  const VaultSyncFolder folder(root);
  EXPECT_FALSE(folder.removeAll(keys)) << "nothing there";
  ASSERT_TRUE(testenv::writeFile(root + "/project.txt", "mine"));
  EXPECT_FALSE(folder.removeAll(keys));
  EXPECT_TRUE(QFile::exists(root + "/project.txt")) << "a root without our files is never touched";
  ASSERT_FALSE(folder.ensure());
  Envelope::Manifest manifest;
  ASSERT_FALSE(folder.writeManifest(manifest));
  record(folder, storedVault("a", 1), keys);
  ASSERT_FALSE(folder.write("t", folder.tombstoneFile()));
  ASSERT_TRUE(testenv::writeFile(folder.vaultsFolder() + "/.x.zbvsync.tmp-AbC123", "half"));
  ASSERT_TRUE(testenv::writeFile(folder.vaultsFolder() + "/keep.txt", "mine"));
  EXPECT_FALSE(folder.removeAll(keys));
  EXPECT_EQ(QDir(folder.vaultsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
  EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{"project.txt"});
  QFile::remove(root + "/project.txt");
  QFile::remove(folder.vaultsFolder() + "/keep.txt");
  ASSERT_FALSE(folder.writeManifest(manifest));
  EXPECT_FALSE(folder.removeAll(keys));
  EXPECT_FALSE(QFileInfo::exists(root)) << "emptied folders go";
}

// What another user of a shared folder, or a sync tool, can leave where a file of ours should be.
enum class Planted { fifo, socket, oversized, linkOut };

bool plant(Planted what, const QString& path, const QString& outside) {
  const QByteArray bytes = QFile::encodeName(path);
  switch (what) {
    case Planted::fifo: return ::mkfifo(bytes.constData(), 0644) == 0;
    // A socket's node without a listener: the path is longer than a socket address holds.
    case Planted::socket: return ::mknod(bytes.constData(), S_IFSOCK | 0644, 0) == 0;
    case Planted::oversized: {
      // Sparse: a few kilobytes on disk, larger than any file of ours may be.
      const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const bool sized = fd >= 0 && ::ftruncate(fd, VaultSyncFolder::kRecordLimit + 1) == 0;
      if (fd >= 0) ::close(fd);
      return sized;
    }
    case Planted::linkOut: return testenv::writeFile(outside, "elsewhere") && QFile::link(outside, path);
  }
  return false;
}

TEST_F(VaultSyncFolderTest, APlantedFileIsRefusedWithoutBlockingAndTheSnapshotFails) {
  const QString outside = testenv::home() + "/outside.txt";
  struct Case {
    Planted what;
    bool atRecord;  // else at the tombstones
  };
  for (const Case c : {Case{Planted::fifo, true}, Case{Planted::fifo, false}, Case{Planted::socket, true},
                       Case{Planted::oversized, true}, Case{Planted::oversized, false}, Case{Planted::linkOut, true},
                       Case{Planted::linkOut, false}}) {
    SCOPED_TRACE(int(c.what) * 2 + int(c.atRecord));
    QDir(root).removeRecursively();
    QFile::remove(outside);
    const VaultSyncFolder folder(root);
    ASSERT_FALSE(folder.ensure());
    record(folder, storedVault("a", 1), keys);
    const QString path = c.atRecord ? folder.vaultsFolder() + "/" + QString(64, 'b') + ".zbvsync" : folder.tombstoneFile();
    ASSERT_TRUE(plant(c.what, path, outside));
    const auto snapshot = folder.snapshot(keys);
    EXPECT_TRUE(std::holds_alternative<VaultSyncFolder::Failure>(snapshot)) << "the pass stops, nothing is written";
    EXPECT_TRUE(std::holds_alternative<VaultSyncFolder::Failure>(folder.read(path)));
  }
  // The same for the manifest: none, so no pass and no join start from it.
  QDir(root).removeRecursively();
  const VaultSyncFolder folder(root);
  ASSERT_FALSE(folder.ensure());
  ASSERT_TRUE(plant(Planted::fifo, folder.manifestFile(), outside));
  EXPECT_FALSE(folder.readManifest());
  EXPECT_TRUE(folder.isSetUp()) << "something is there: a new folder is never made over it";
}

TEST_F(VaultSyncFolderTest, ALinkWhereAFolderOfOursShouldBeIsNeverFollowed) {
  const QString elsewhere = testenv::home() + "/elsewhere";
  QDir(elsewhere).removeRecursively();
  QDir().mkpath(elsewhere);
  const QString foreign = elsewhere + "/" + QString(64, 'c') + ".zbvsync";
  ASSERT_TRUE(testenv::writeFile(foreign, "someone else's"));
  QDir().mkpath(root);
  ASSERT_TRUE(QFile::link(elsewhere, root + "/vaults"));
  const VaultSyncFolder folder(root);
  EXPECT_TRUE(folder.ensure());
  const QString written = folder.recordFile(QString(64, 'd'));
  EXPECT_TRUE(folder.write("sealed", written));
  EXPECT_TRUE(std::holds_alternative<VaultSyncFolder::Failure>(folder.snapshot(keys)));
  ASSERT_TRUE(testenv::writeFile(root + "/manifest.json", "{}"));
  EXPECT_TRUE(folder.removeAll(keys));
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{foreign.section('/', -1)})
      << "nothing written into, nor removed from, the folder the link names";
  // The root itself as a link is refused the same way.
  QDir(root).removeRecursively();
  QDir().mkpath(testenv::home() + "/sync");
  ASSERT_TRUE(QFile::link(elsewhere, root));
  EXPECT_TRUE(VaultSyncFolder(root).ensure());
  EXPECT_TRUE(std::holds_alternative<VaultSyncFolder::Failure>(VaultSyncFolder(root).snapshot(keys)));
  QFile::remove(root);
}

TEST_F(VaultSyncFolderTest, RemoveAllKeepsRecordsThatAreNotOurs) {
  const VaultSyncFolder folder(root);
  ASSERT_FALSE(folder.ensure());
  ASSERT_FALSE(folder.writeManifest({}));
  const QString ours = record(folder, storedVault("a", 1), keys);
  const QString otherKeys = record(folder, storedVault("b", 1), folderKeys("other"));
  const QString otherName = record(folder, storedVault("c", 1), keys, "notes.zbvsync");
  EXPECT_FALSE(folder.removeAll(std::nullopt));
  EXPECT_TRUE(QFile::exists(ours)) << "without the keys no record counts as ours";
  EXPECT_FALSE(QFile::exists(folder.manifestFile()));
  ASSERT_FALSE(folder.writeManifest({}));
  EXPECT_FALSE(folder.removeAll(keys));
  EXPECT_FALSE(QFile::exists(ours));
  EXPECT_TRUE(QFile::exists(otherKeys)) << "sealed under other keys";
  EXPECT_TRUE(QFile::exists(otherName)) << "not a name this system writes";
}

TEST_F(VaultSyncFolderTest, ConfiguredFolderCountsOnlyAnExistingDirectory) {
  VaultSyncFolder::setConfiguredFolder(testenv::home() + "/missing");
  EXPECT_FALSE(VaultSyncFolder::configuredFolder());
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/plain", "x"));
  VaultSyncFolder::setConfiguredFolder(testenv::home() + "/plain");
  EXPECT_FALSE(VaultSyncFolder::configuredFolder());
  VaultSyncFolder::setConfiguredFolder(testenv::home());
  EXPECT_EQ(VaultSyncFolder::configuredFolder(), testenv::home());
}

}  // namespace
