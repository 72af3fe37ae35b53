// What the kit's store helpers do with hostile things planted at a store's path (a FIFO that never
// answers, a link to another file, a folder, an oversized file) and with a second writer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/json_lines_writer.h"
#include "kit/store_lock.h"
#include "support/fifo_watchdog.h"
#include "support/test_env.h"

namespace {

using State = BoundedFile::StoreRead::State;

enum class Plant { file, nothing, fifo, linkToDecoy, danglingLink, folder, oversized };

// Puts `plant` at `path`; a link points at "<home>/decoy", which holds "decoy".
void plant(Plant what, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const QString decoy = testenv::home() + "/decoy";
  ASSERT_TRUE(testenv::writeFile(decoy, "decoy"));
  switch (what) {
    case Plant::file: ASSERT_TRUE(testenv::writeFile(path, "{}")); break;
    case Plant::nothing: break;
    case Plant::fifo: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); break;
    case Plant::linkToDecoy: ASSERT_EQ(::symlink(QFile::encodeName(decoy).constData(), name.constData()), 0); break;
    case Plant::danglingLink: ASSERT_EQ(::symlink("/nonexistent/target", name.constData()), 0); break;
    case Plant::folder: ASSERT_TRUE(QDir().mkpath(path)); break;
    case Plant::oversized: ASSERT_TRUE(testenv::writeFile(path, QByteArray(65, 'x'))); break;
  }
}

bool isFifo(const QString& path) {
  struct stat st{};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(BoundedStoreReadTest, TellsAbsentReadAndUnreadableApart) {
  const struct {
    Plant plant;
    State expected;
  } cases[] = {
      {Plant::file, State::read},           {Plant::nothing, State::absent},
      {Plant::fifo, State::unreadable},     {Plant::linkToDecoy, State::unreadable},
      {Plant::danglingLink, State::unreadable}, {Plant::folder, State::unreadable},
      {Plant::oversized, State::unreadable},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString path = testenv::home() + QStringLiteral("/store-%1.json").arg(++n);
    plant(c.plant, path);
    BoundedFile::StoreRead got;
    EXPECT_TRUE(testenv::finishesPastFifo(path, [&] { got = BoundedFile::readStore(path, 64); })) << n;
    EXPECT_EQ(got.state, c.expected) << "case " << n;
    if (c.expected == State::read) {
      EXPECT_EQ(got.bytes, "{}");
    }
  }
  // A store in a folder not made yet is absent, not unreadable.
  EXPECT_EQ(BoundedFile::readStore(testenv::home() + "/no/such/store.json", 64).state, State::absent);
}

TEST(BoundedStoreReadTest, UnreadablePathIsRenamedAsideOnceAndLinkTargetKept) {
  QStringList told;
  CorruptStore::setNotifier([&](const QString& store, const QString&) { told << store; });
  const QString folder = testenv::home() + "/aside-case";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString fifo = folder + "/index.json";
  const QString link = folder + "/prefs.json";
  plant(Plant::fifo, fifo);
  plant(Plant::linkToDecoy, link);
  EXPECT_FALSE(BoundedFile::readStoreSettingAside(fifo, 1024));
  EXPECT_FALSE(BoundedFile::readStoreSettingAside(link, 1024));
  CorruptStore::setNotifier({});

  EXPECT_FALSE(QFileInfo(fifo).exists() || QFileInfo(fifo).isSymLink());
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  const QStringList asides = QDir(folder).entryList({"*.corrupt.json"}, QDir::System | QDir::Files);
  ASSERT_EQ(asides.size(), 2) << asides.join(' ').toStdString();
  EXPECT_TRUE(isFifo(folder + "/" + asides.filter("index.").value(0)));
  EXPECT_EQ(testenv::readFile(testenv::home() + "/decoy"), "decoy");
  EXPECT_EQ(told, (QStringList{fifo, link}));
  // A regular file reads as it is and is left in place.
  plant(Plant::file, fifo);
  EXPECT_EQ(BoundedFile::readStoreSettingAside(fifo, 1024).value_or("none"), "{}");
}

TEST(GuardedAppendTest, JsonLinesAppendRefusesLinksAndFifosAndCreatesPrivateFiles) {
  const QString link = testenv::home() + "/alerts.jsonl";
  plant(Plant::linkToDecoy, link);
  QString error;
  EXPECT_FALSE(JsonLinesWriter::append(link, QByteArray(R"({"a":1})"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(testenv::readFile(testenv::home() + "/decoy"), "decoy");

  const QString fifo = testenv::home() + "/events.jsonl";
  plant(Plant::fifo, fifo);
  bool appended = true;
  EXPECT_TRUE(testenv::finishesPastFifo(fifo, [&] { appended = JsonLinesWriter::append(fifo, QByteArray("{}")); }));
  EXPECT_FALSE(appended);

  const QString fresh = testenv::home() + "/fresh.jsonl";
  ASSERT_TRUE(JsonLinesWriter::append(fresh, QByteArray("{}")));
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(GuardedAppendTest, DebugLogNeverWritesThroughALinkAtItsFile) {
  const QString folder = testenv::home() + "/shared-logs";
  ASSERT_TRUE(QDir().mkpath(folder));
  plant(Plant::linkToDecoy, folder + "/debug.log");
  qputenv("AMBREL_LOG_DIR", QFile::encodeName(folder));
  DebugLog::event(QStringLiteral("store_guard_probe"), {{QStringLiteral("k"), QStringLiteral("v")}});
  qunsetenv("AMBREL_LOG_DIR");
  EXPECT_EQ(testenv::readFile(testenv::home() + "/decoy"), "decoy");
  EXPECT_TRUE(QFileInfo(folder + "/debug.log").isSymLink());
}

TEST(StoreLockTest, WaitsForAnotherProcessHoldingTheStoresLock) {
  const QString store = testenv::home() + "/session-prefs.json";
  // flock(1) holds the same lock file until its stdin closes: another writer in another process.
  QProcess holder;
  holder.start(QStringLiteral("flock"), {StoreLock::lockPath(store), QStringLiteral("-c"), QStringLiteral("echo held; cat")});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(testenv::waitUntil([&] {
    holder.waitForReadyRead(100);
    return holder.readAllStandardOutput().contains("held");
  }));
  std::promise<void> taken;
  auto locker = std::async(std::launch::async, [&] {
    StoreLock lock(store);
    EXPECT_TRUE(lock.held());
    taken.set_value();
  });
  auto takenFuture = taken.get_future();
  EXPECT_EQ(takenFuture.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(30000));
  EXPECT_EQ(takenFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  locker.wait();
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(StoreLock::lockPath(store)).constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
