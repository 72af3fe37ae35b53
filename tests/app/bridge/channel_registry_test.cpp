#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "bridge/channel_registry.h"
#include "kit/paths.h"
#include "support/test_env.h"

namespace {

QString folder() { return Paths::stateFile(QStringLiteral("sessions")); }

// A fresh, empty registry folder.
void clearRegistry() {
  QDir(folder()).removeRecursively();
  QDir().mkpath(folder());
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

void writeRecord(const QString& file, const QJsonObject& record) {
  ASSERT_TRUE(testenv::writeFile(folder() + u'/' + file, QJsonDocument(record).toJson()));
}

QJsonObject liveRecord(const QString& instance, qint64 startedAt) {
  return {{"instance", instance}, {"port", 4100}, {"pid", qint64(::getpid())}, {"startedAt", startedAt},
          {"token", "tok-" + instance}, {"cwd", "/src/" + instance}, {"name", instance}};
}

// A socket file left at `path` (bound, then closed).
bool makeSocketFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (native.size() >= qsizetype(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return bound;
}

// The pid of a process that has ended and been reaped.
qint64 goneProcess() {
  QProcess p;
  p.start(QStringLiteral("true"), {});
  p.waitForFinished(30000);
  return p.processId() ? p.processId() : 999999;
}

TEST(ChannelRegistry, LiveSessionsNewestFirstWithTheirFallbacks) {
  QDir(folder()).removeRecursively();
  EXPECT_TRUE(ChannelRegistry::live().isEmpty()) << "no folder";
  clearRegistry();
  ASSERT_TRUE(testenv::writeFile(folder() + QStringLiteral("/notes.txt"), "{}"));
  EXPECT_TRUE(ChannelRegistry::live().isEmpty()) << "no .json files";

  // This process started before each of these, so each is still its writer.
  const qint64 now = nowSeconds();
  writeRecord("older.json", liveRecord("older", now + 100));
  writeRecord("newer.json", liveRecord("newer", now + 200));
  QJsonObject api = liveRecord("api-inst", now + 50);
  api.remove("name");
  api.insert("cwd", "/src/proj/api");
  writeRecord("api.json", api);
  QJsonObject bare{{"instance", "bare"}, {"port", 4200}, {"pid", qint64(::getpid())}};
  writeRecord("bare.json", bare);  // no start time: 1970, and the probe alone decides
  writeRecord("record.JSON", liveRecord("wrong-suffix", now + 300));
  // Skipped, and left in place.
  QJsonObject textPort = liveRecord("text-port", now + 10);
  textPort.insert("port", "4100");
  writeRecord("text-port.json", textPort);
  QJsonObject noInstance = liveRecord("x", now + 10);
  noInstance.remove("instance");
  writeRecord("no-instance.json", noInstance);
  QJsonObject fractionalPid = liveRecord("fraction", now + 10);
  fractionalPid.insert("pid", 1.5);
  writeRecord("fraction.json", fractionalPid);
  ASSERT_TRUE(testenv::writeFile(folder() + QStringLiteral("/broken.json"), "{\"instance\":"));
  ASSERT_TRUE(testenv::writeFile(folder() + QStringLiteral("/array.json"), "[1]"));

  const QList<ChannelSession> live = ChannelRegistry::live();
  QStringList order;
  for (const ChannelSession& s : live) order << s.instance;
  EXPECT_EQ(order, (QStringList{"newer", "older", "api-inst", "bare"}));
  ASSERT_EQ(live.size(), 4);
  EXPECT_EQ(live[0].token, QStringLiteral("tok-newer"));
  EXPECT_EQ(live[0].startedAt, QDateTime::fromSecsSinceEpoch(now + 200, QTimeZone::utc()));
  EXPECT_EQ(live[2].name, QStringLiteral("api"));
  EXPECT_EQ(live[3].name, QStringLiteral("?"));
  EXPECT_EQ(live[3].cwd, QString());
  EXPECT_EQ(live[3].token, std::nullopt);
  EXPECT_EQ(live[3].startedAt.toSecsSinceEpoch(), 0);
  for (const char* kept : {"text-port.json", "no-instance.json", "fraction.json", "broken.json", "array.json", "record.JSON"})
    EXPECT_TRUE(QFile::exists(folder() + u'/' + QLatin1String(kept))) << kept;
}

TEST(ChannelRegistry, DeadRecordsGoAndAReusedPidIsNotTheWriter) {
  clearRegistry();
  const qint64 now = nowSeconds();
  QJsonObject ended = liveRecord("ended", now);
  ended.insert("pid", goneProcess());
  writeRecord("ended.json", ended);
  QJsonObject zero = liveRecord("zero", now);
  zero.insert("pid", 0);  // would probe our own process group
  writeRecord("zero.json", zero);

  // A live `sleep` that started after the record says its writer did, and a record written after
  // it started: the clock is read once the sleeper runs, so no wait of this thread can put the
  // sleeper's start after the fresh record's.
  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(sleeper.waitForStarted());
  const qint64 started = nowSeconds();
  QJsonObject reused = liveRecord("reused", started - 60);
  reused.insert("pid", qint64(sleeper.processId()));
  writeRecord("reused.json", reused);
  QJsonObject fresh = liveRecord("fresh", started);
  fresh.insert("pid", qint64(sleeper.processId()));
  writeRecord("fresh.json", fresh);

  const QList<ChannelSession> live = ChannelRegistry::live();
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(live[0].instance, QStringLiteral("fresh"));
  for (const char* gone : {"ended.json", "zero.json", "reused.json"})
    EXPECT_FALSE(QFile::exists(folder() + u'/' + QLatin1String(gone))) << gone;
  EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/fresh.json")));
  sleeper.kill();
  sleeper.waitForFinished();
}

TEST(ChannelRegistry, ADeadRecordTakesOnlyItsOwnInjectSocket) {
  clearRegistry();
  const QString state = Paths::stateDirectory();
  const QString outside = testenv::home() + QStringLiteral("/elsewhere");
  QDir().mkpath(outside);
  QDir().mkpath(state + QStringLiteral("/inject-x"));
  ASSERT_TRUE(makeSocketFile(state + QStringLiteral("/inject-abc.sock")));
  ASSERT_TRUE(testenv::writeFile(state + QStringLiteral("/inject-file.sock"), "precious"));
  ASSERT_TRUE(makeSocketFile(state + QStringLiteral("/target.sock")));
  ASSERT_TRUE(QFile::link(state + QStringLiteral("/target.sock"), state + QStringLiteral("/inject-link.sock")));
  ASSERT_TRUE(makeSocketFile(outside + QStringLiteral("/inject-out.sock")));
  ASSERT_TRUE(makeSocketFile(state + QStringLiteral("/y.sock")));
  struct Case {
    const char* inject;  // under the state folder unless absolute
    const char* kept;    // what must still exist afterwards, or nothing
    bool removed;
  };
  std::vector<Case> cases = {
      {"inject-abc.sock", nullptr, true},
      {"inject-file.sock", "inject-file.sock", false},                 // a regular file
      {"inject-link.sock", "target.sock", false},                      // a link to a socket
      {"inject-x/../y.sock", "y.sock", false},                         // not directly in the folder
  };
  if (::geteuid() == 0) {
    ASSERT_TRUE(makeSocketFile(state + QStringLiteral("/inject-theirs.sock")));
    ASSERT_EQ(::chown(QFile::encodeName(state + QStringLiteral("/inject-theirs.sock")).constData(), 65534, 65534), 0);
    cases.push_back({"inject-theirs.sock", "inject-theirs.sock", false});  // another user's socket
  }
  int n = 0;
  for (const Case& c : cases) {
    QJsonObject record = liveRecord(QStringLiteral("dead%1").arg(n), nowSeconds());
    record.insert("pid", goneProcess());
    record.insert("inject", state + u'/' + QLatin1String(c.inject));
    writeRecord(QStringLiteral("dead%1.json").arg(n++), record);
  }
  QJsonObject outsider = liveRecord("outsider", nowSeconds());
  outsider.insert("pid", goneProcess());
  outsider.insert("inject", outside + QStringLiteral("/inject-out.sock"));
  writeRecord("outsider.json", outsider);

  EXPECT_TRUE(ChannelRegistry::live().isEmpty());
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty()) << "every dead record goes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    if (c.removed) {
      EXPECT_FALSE(QFileInfo::exists(state + u'/' + QLatin1String(c.inject)));
    }
    if (c.kept) {
      EXPECT_TRUE(QFileInfo::exists(state + u'/' + QLatin1String(c.kept)));
    }
  }
  EXPECT_TRUE(QFileInfo(state + QStringLiteral("/inject-link.sock")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/inject-out.sock")));
}

}  // namespace

namespace {

// Whether the file's last change is more than a second old, so that the registry may keep it.
bool settledFile(const QString& path) {
  struct stat info {};
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
         (now.tv_sec - info.st_ctim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - info.st_ctim.tv_nsec) > 1'100'000'000LL;
}

// A record the registry has kept between calls is never answered stale: not after a rewrite in
// place of the same size, not after a replacement, and not once its writer has ended.
TEST(ChannelRegistry, AKeptRecordFollowsItsFileAndItsWriter) {
  clearRegistry();
  QProcess writer;
  writer.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(writer.waitForStarted());
  QJsonObject record = liveRecord("one", nowSeconds() + 5);
  record.insert("pid", qint64(writer.processId()));
  writeRecord("a.json", record);
  const QString path = folder() + QStringLiteral("/a.json");
  ASSERT_TRUE(QTest::qWaitFor([&] { return settledFile(path); }, 30000));
  ASSERT_EQ(ChannelRegistry::live().size(), 1);
  ASSERT_EQ(ChannelRegistry::live().value(0).instance, QStringLiteral("one"));

  record.insert("instance", "two");  // same length: the file keeps its size and inode
  QFile same(path);
  ASSERT_TRUE(same.open(QIODevice::ReadWrite));
  ASSERT_TRUE(same.write(QJsonDocument(record).toJson()) > 0);
  same.close();
  EXPECT_EQ(ChannelRegistry::live().value(0).instance, QStringLiteral("two"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return settledFile(path); }, 30000));
  ASSERT_EQ(ChannelRegistry::live().value(0).instance, QStringLiteral("two"));
  record.insert("instance", "three");
  writeRecord("a.json.new", record);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
  EXPECT_EQ(ChannelRegistry::live().value(0).instance, QStringLiteral("three"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return settledFile(path); }, 30000));
  ASSERT_EQ(ChannelRegistry::live().size(), 1);
  writer.kill();
  ASSERT_TRUE(writer.waitForFinished());
  EXPECT_TRUE(ChannelRegistry::live().isEmpty());
  EXPECT_FALSE(QFile::exists(path)) << "the record of an ended writer goes";
}

}  // namespace
