#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "cockpit/cockpit_prefs.h"
#include "kit/toaster.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "support/test_env.h"

namespace {

using Program = CockpitPrefs::Program;

QString cockpitFile() { return testenv::home() + QStringLiteral("/.ambrel/cockpit.json"); }

void writeCockpit(const QByteArray& bytes) {
  QDir().mkpath(testenv::home() + QStringLiteral("/.ambrel"));
  QFile file(cockpitFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray readCockpit() {
  QFile file(cockpitFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString folder(const QString& name) {
  const QString path = testenv::home() + QStringLiteral("/work/") + name;
  QDir().mkpath(path);
  return path;
}

QStringList asideCopies() {
  return QDir(testenv::home() + QStringLiteral("/.ambrel")).entryList({QStringLiteral("cockpit.*.corrupt.json")});
}

// The toasts the app shows, and any notice that went through the generic store notifier.
struct Notices {
  Notices() {
    CorruptStore::setNotifier([this](const QString& store, const QString&) { seen << store; });
    QObject::connect(&Toaster::shared(), &Toaster::presented, &context,
                     [this](const QString& message) { seen << message; });
    QObject::connect(&Toaster::shared(), &Toaster::presented, &context, [this] {
      if (Toaster::shared().current()) styles_.append(Toaster::shared().current()->style);
    });
  }
  ~Notices() {
    CorruptStore::setNotifier({});
    Toaster::shared().dismissCurrent();
  }
  QStringList seen;
  QList<Toaster::Style> styles_;
  QObject context;
};

}  // namespace

TEST(CockpitPrefs, DefaultsWithoutFileAndFirstSaveWritesTheFixedKeys) {
  Notices notices;
  CockpitPrefs prefs;
  EXPECT_TRUE(prefs.slots().isEmpty());
  EXPECT_EQ(prefs.layout(), CockpitLayout::two);
  EXPECT_EQ(prefs.density(), CockpitDensity::four);
  EXPECT_FALSE(prefs.fleetMonitorVisible());
  EXPECT_EQ(prefs.fleetMonitorOrientation(), MonitorOrientation::vertical);
  EXPECT_FALSE(prefs.loadFailed());
  prefs.save({}, CockpitLayout::dynamic, CockpitDensity::six);
  const QJsonObject written = QJsonDocument::fromJson(readCockpit()).object();
  EXPECT_EQ(written.keys(), (QStringList{"density", "fleetMonitorOrientation", "fleetMonitorPinned",
                                         "fleetMonitorRace", "fleetMonitorVisible", "layout", "slots"}));
  EXPECT_EQ(written.value("layout").toString(), QStringLiteral("dynamic"));
  EXPECT_EQ(written.value("density").toInt(), 3);
  EXPECT_FALSE(readCockpit().contains(' '));  // compact
  QCoreApplication::processEvents();
  EXPECT_TRUE(notices.seen.isEmpty());
}

TEST(CockpitPrefs, RoundTripKeepsEverySetting) {
  const QString api = folder("api");
  const QString web = folder("web");
  CockpitPrefs::Slot agent;
  agent.cwd = api;
  agent.name = QStringLiteral("api");
  agent.resume = QStringLiteral("sess-1");
  agent.vaultIds = QStringList{QStringLiteral("v1"), QStringLiteral("v2")};
  agent.modelChoice = QStringLiteral("opus");
  agent.modelChoiceBaseURL = QStringLiteral("http://127.0.0.1:9/");
  agent.ambrel = QJsonObject{{QStringLiteral("enabled"), true}};
  agent.noteId = QStringLiteral("n1");
  agent.localId = QStringLiteral("A");
  agent.forkFromResume = true;
  CockpitPrefs::Slot shell;
  shell.cwd = web;
  shell.name = QStringLiteral("web shell");
  shell.program = QStringLiteral("shell");
  shell.localId = QStringLiteral("B");
  shell.parentLocalId = QStringLiteral("A");
  {
    CockpitPrefs prefs;
    prefs.setFleetMonitorVisible(true);
    prefs.setFleetMonitorOrientation(MonitorOrientation::horizontal);
    prefs.setFleetMonitorFrame(QRectF(10, 20.5, 300, 400));
    prefs.setFleetMonitorScreen(QRectF(0, 0, 1920, 1080));
    prefs.setFleetMonitorRace(true);
    prefs.setFleetMonitorPinned(true);
    prefs.rememberVaults({QStringLiteral("v1")}, api, Program::agent);
    prefs.rememberVaults({QStringLiteral("v9")}, api, Program::shell);
    prefs.rememberNote(QStringLiteral("note-a"), api, Program::agent);
    prefs.save({agent, shell}, CockpitLayout::four, CockpitDensity::five);
  }
  EXPECT_TRUE(readCockpit().contains("\\u0001shell"));
  CockpitPrefs again;
  EXPECT_EQ(again.slots(), (QList<CockpitPrefs::Slot>{agent, shell}));
  EXPECT_TRUE(again.slots().at(1).isShell());
  EXPECT_EQ(again.layout(), CockpitLayout::four);
  EXPECT_EQ(again.density(), CockpitDensity::five);
  EXPECT_TRUE(again.fleetMonitorVisible());
  EXPECT_EQ(again.fleetMonitorOrientation(), MonitorOrientation::horizontal);
  EXPECT_EQ(again.fleetMonitorFrame(), QRectF(10, 20.5, 300, 400));
  EXPECT_EQ(again.fleetMonitorScreen(), QRectF(0, 0, 1920, 1080));
  EXPECT_TRUE(again.fleetMonitorRace());
  EXPECT_TRUE(again.fleetMonitorPinned());
  EXPECT_EQ(again.vaults(api, Program::agent), QStringList{QStringLiteral("v1")});
  EXPECT_EQ(again.vaults(api, Program::shell), QStringList{QStringLiteral("v9")});
  EXPECT_EQ(again.note(api, Program::agent), QStringLiteral("note-a"));
  EXPECT_EQ(again.note(api, Program::shell), std::nullopt);
}

TEST(CockpitPrefs, EmptyObjectGivesDefaultsSilently) {
  Notices notices;
  writeCockpit("{}");
  CockpitPrefs prefs;
  QCoreApplication::processEvents();
  EXPECT_FALSE(prefs.loadFailed());
  EXPECT_EQ(prefs.layout(), CockpitLayout::two);
  EXPECT_TRUE(asideCopies().isEmpty());
  EXPECT_TRUE(notices.seen.isEmpty());
}

namespace {

void expectQuarantined(const QByteArray& bytes) {
  {
    Notices notices;
    writeCockpit(bytes);
    {
      CockpitPrefs prefs;
      EXPECT_TRUE(prefs.loadFailed());
      EXPECT_TRUE(prefs.slots().isEmpty());
      EXPECT_TRUE(notices.seen.isEmpty());  // queued: after the object exists
      ASSERT_TRUE(testenv::waitUntil([&] { return !notices.seen.isEmpty(); }));
      EXPECT_EQ(readCockpit(), bytes) << "reading alone never rewrites the file";
      // With the copy aside kept, the next save replaces the damaged file with a fresh one.
      prefs.save({}, CockpitLayout::one, CockpitDensity::three);
      const QJsonObject fresh = QJsonDocument::fromJson(readCockpit()).object();
      EXPECT_EQ(fresh.value(QStringLiteral("layout")).toString(), QStringLiteral("one"));
      EXPECT_EQ(fresh.value(QStringLiteral("slots")).toArray(), QJsonArray());
    }
    const QStringList copies = asideCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cockpit\\.\\d{8}T\\d{6}\\.corrupt\\.json$")).match(copies.first()).hasMatch());
    QFile copy(testenv::home() + QStringLiteral("/.ambrel/") + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    // One error toast in the user's words, naming the copy.
    EXPECT_EQ(notices.seen, QStringList{CockpitPrefs::unreadableText(copies.first())});
    EXPECT_EQ(notices.styles_, QList<Toaster::Style>{Toaster::Style::error});
    // The next instance of the run reads the fresh file: nothing more to set aside or tell.
    CockpitPrefs second;
    EXPECT_FALSE(second.loadFailed());
    EXPECT_EQ(second.layout(), CockpitLayout::one);
    QTest::qWait(100);
    EXPECT_EQ(notices.seen.size(), 1);
    EXPECT_EQ(Toaster::shared().queuedCount(), 0);
    EXPECT_EQ(asideCopies().size(), 1);
  }
}

}  // namespace

TEST(CockpitPrefs, TopLevelArrayIsCopiedAsideOnceThenReplacedByAFreshFile) { expectQuarantined("[]"); }
TEST(CockpitPrefs, InvalidJsonIsCopiedAsideOnceThenReplacedByAFreshFile) { expectQuarantined("{\"slots\": ["); }

// When the copy aside cannot be made (here: a file-size limit below the damaged file's size), the
// damaged file is the only record of the user's cards and nothing may replace it.
TEST(CockpitPrefs, ADamagedFileWithoutItsCopyIsNeverRewritten) {
  const QByteArray bytes = "{\"slots\": [" + QByteArray(8192, 'x');
  writeCockpit(bytes);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::optional<CockpitPrefs> prefs;
  prefs.emplace();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_TRUE(prefs->loadFailed());
  EXPECT_TRUE(asideCopies().isEmpty());
  prefs->save({}, CockpitLayout::one, CockpitDensity::three);
  prefs->rememberVaults({QStringLiteral("v")}, folder("x"), Program::agent);
  prefs->persist();
  EXPECT_EQ(readCockpit(), bytes);
}

TEST(CockpitPrefs, UnreadableTextNamesTheCopy) {
  EXPECT_TRUE(CockpitPrefs::unreadableText(QStringLiteral("/x/cockpit.20260101T101010.corrupt.json"))
                  .contains(QStringLiteral("cockpit.20260101T101010.corrupt.json")));
}

TEST(CockpitPrefs, LenientKeysTakeTheirDefaults) {
  struct Case {
    const char* json;
    CockpitLayout layout;
    CockpitDensity density;
    MonitorOrientation orientation;
    bool hasFrame;
  };
  const Case cases[] = {
      {R"({"layout":"three","density":7})", CockpitLayout::two, CockpitDensity::four, MonitorOrientation::vertical, false},
      {R"({"layout":1,"density":"2","fleetMonitorOrientation":"Horizontal"})", CockpitLayout::two,
       CockpitDensity::four, MonitorOrientation::vertical, false},
      {R"({"layout":"one","density":0,"fleetMonitorFrame":[1,2,3]})", CockpitLayout::one, CockpitDensity::three,
       MonitorOrientation::vertical, false},
      {R"({"density":1.5,"fleetMonitorOrientation":"horizontal","fleetMonitorFrame":[1,2,3,4]})", CockpitLayout::two,
       CockpitDensity::four, MonitorOrientation::horizontal, true},
      {R"({"slots":5,"fleetMonitorVisible":"yes","fleetMonitorFrame":[1,"2",3,4]})", CockpitLayout::two,
       CockpitDensity::four, MonitorOrientation::vertical, false},
  };
  for (const Case& c : cases) {
    writeCockpit(c.json);
    CockpitPrefs prefs;
    SCOPED_TRACE(c.json);
    EXPECT_FALSE(prefs.loadFailed());
    EXPECT_EQ(prefs.layout(), c.layout);
    EXPECT_EQ(prefs.density(), c.density);
    EXPECT_EQ(prefs.fleetMonitorOrientation(), c.orientation);
    EXPECT_EQ(prefs.fleetMonitorFrame().has_value(), c.hasFrame);
    EXPECT_FALSE(prefs.fleetMonitorVisible());
    EXPECT_TRUE(prefs.slots().isEmpty());
  }
}

TEST(CockpitPrefs, BadSlotsAreDroppedAndCountedTheRestKeepTheirOrder) {
  const QString a = folder("a");
  const QString b = folder("b");
  const QString c = folder("c");
  const QString gone = testenv::home() + QStringLiteral("/work/deleted");
  const QJsonArray slots{
      QJsonObject{{"cwd", a}, {"name", "first"}},
      QJsonObject{{"cwd", a}},                                        // no name
      QJsonObject{{"cwd", b}, {"name", "bad vaults"}, {"vaultIds", "v1"}},
      QJsonObject{{"cwd", b}, {"name", "second"}, {"resume", QJsonValue::Null}, {"program", "zsh"}},
      QJsonObject{{"cwd", c}, {"name", "bad ambrel"}, {"ambrel", "on"}},
      QJsonObject{{"cwd", gone}, {"name", "folder gone"}},                // pruned, not counted
      QJsonObject{{"cwd", c}, {"name", "third"}, {"vaultIds", QJsonArray{"v"}}, {"unknownKey", 1}},
      QJsonValue(7),
  };
  writeCockpit(QJsonDocument(QJsonObject{{"slots", slots}}).toJson());
  CockpitPrefs prefs;
  QStringList names;
  for (const auto& slot : prefs.slots()) names << slot.name;
  EXPECT_EQ(names, (QStringList{"first", "second", "third"}));
  EXPECT_FALSE(prefs.slots().at(1).isShell());
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("descartados=\"4\" restantes=\"4\""))) << text.toStdString();
  // The pruned card leaves the file at the next save.
  prefs.persist();
  EXPECT_FALSE(readCockpit().contains("folder gone"));
}

TEST(CockpitPrefs, FolderMemoriesArePrunedAndRemovedWhenEmptied) {
  const QString kept = folder("kept");
  const QString gone = testenv::home() + QStringLiteral("/work/missing");
  const QString shellKey = kept + QChar(0x0001) + QStringLiteral("shell");
  writeCockpit(QJsonDocument(QJsonObject{
                                 {"vaultMemory", QJsonObject{{kept, QJsonArray{"v1"}}, {gone, QJsonArray{"v2"}},
                                                             {shellKey, QJsonArray{"v3"}}}},
                                 {"noteMemory", QJsonObject{{gone, "n"}, {kept, "n2"}}},
                             })
                   .toJson());
  CockpitPrefs prefs;
  EXPECT_EQ(prefs.vaultMemory().size(), 2);
  EXPECT_EQ(prefs.vaults(kept, Program::shell), QStringList{"v3"});
  EXPECT_EQ(prefs.noteMemory().size(), 1);
  QSignalSpy changed(&prefs, &CockpitPrefs::vaultMemoryChanged);
  prefs.rememberVaults({}, kept, Program::agent);
  prefs.rememberVaults({}, kept, Program::shell);
  EXPECT_EQ(changed.count(), 2);
  prefs.rememberNote(std::nullopt, kept, Program::agent);
  const QJsonObject written = QJsonDocument::fromJson(readCockpit()).object();
  EXPECT_FALSE(written.contains("vaultMemory"));
  EXPECT_FALSE(written.contains("noteMemory"));
}

TEST(CockpitPrefs, SettersNotifyOnChangeOnlyAndNeverWrite) {
  CockpitPrefs prefs;
  prefs.persist();
  const QByteArray before = readCockpit();
  QSignalSpy frame(&prefs, &CockpitPrefs::fleetMonitorFrameChanged);
  QSignalSpy pinned(&prefs, &CockpitPrefs::fleetMonitorPinnedChanged);
  prefs.setFleetMonitorFrame(QRectF(1, 2, 3, 4));
  prefs.setFleetMonitorFrame(QRectF(1, 2, 3, 4));
  prefs.setFleetMonitorPinned(false);
  prefs.setFleetMonitorPinned(true);
  EXPECT_EQ(frame.count(), 1);
  EXPECT_EQ(pinned.count(), 1);
  EXPECT_EQ(readCockpit(), before);
  prefs.persist();
  EXPECT_NE(readCockpit(), before);
}

TEST(CockpitPrefs, WriteReplacesTheFileAtomically) {
  CockpitPrefs prefs;
  prefs.persist();
  const QString path = cockpitFile();
  // A reader holding the old file keeps the old bytes: the new file is a new inode.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  const QByteArray oldBytes = readCockpit();
  prefs.setFleetMonitorRace(true);
  prefs.persist();
  EXPECT_EQ(old.readAll(), oldBytes);
  EXPECT_TRUE(readCockpit().contains("\"fleetMonitorRace\":true"));
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"cockpit.json"});
}

// The parent a fork waits on is kept as written; any other value leaves it out and keeps the card.
TEST(CockpitPrefs, AForksParentIsReadLeniently) {
  const QString api = folder("api");
  const std::pair<QJsonValue, std::optional<QString>> cases[] = {
      {QJsonValue(QStringLiteral("parent-1")), QStringLiteral("parent-1")},
      {QJsonValue(QString()), std::nullopt},
      {QJsonValue(7), std::nullopt},
      {QJsonValue(QJsonValue::Null), std::nullopt},
      {QJsonValue(QJsonArray{"parent-1"}), std::nullopt},
  };
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(QJsonDocument(QJsonArray{stored}).toJson(QJsonDocument::Compact).toStdString());
    const QJsonObject slot{{"cwd", api}, {"name", "api-fork2"}, {"resume", "own-1"}, {"forkParent", stored}};
    writeCockpit(QJsonDocument(QJsonObject{{"slots", QJsonArray{slot}}}).toJson());
    CockpitPrefs prefs;
    ASSERT_EQ(prefs.slots().size(), 1);
    EXPECT_EQ(prefs.slots().first().resume, QStringLiteral("own-1"));
    EXPECT_EQ(prefs.slots().first().forkParent, read);
    prefs.persist();
    const QJsonObject written =
        QJsonDocument::fromJson(readCockpit()).object().value("slots").toArray().first().toObject();
    EXPECT_EQ(written.value("forkParent"), read ? QJsonValue(*read) : QJsonValue(QJsonValue::Undefined));
  }
}

// The point a fork was made at goes with its parent: kept as written beside one, left out without
// one, and any value but a text is left out with the card kept.
TEST(CockpitPrefs, AForksPointIsKeptWithItsParent) {
  const QString api = folder("api");
  const struct {
    const char* what;
    QJsonValue parent;
    QJsonValue point;
    std::optional<QString> read;
  } cases[] = {
      {"beside its parent", "parent-1", "p-7", QStringLiteral("p-7")},
      {"without a parent", QJsonValue(QJsonValue::Undefined), "p-7", std::nullopt},
      {"not a text", "parent-1", 7, std::nullopt},
      {"empty", "parent-1", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject slot{{"cwd", api}, {"name", "api-fork"}, {"resume", "own-1"}, {"forkPoint", c.point}};
    if (!c.parent.isUndefined()) slot.insert("forkParent", c.parent);
    writeCockpit(QJsonDocument(QJsonObject{{"slots", QJsonArray{slot}}}).toJson());
    CockpitPrefs prefs;
    ASSERT_EQ(prefs.slots().size(), 1);
    EXPECT_EQ(prefs.slots().first().forkPoint, c.read);
    prefs.persist();
    const QJsonObject written =
        QJsonDocument::fromJson(readCockpit()).object().value("slots").toArray().first().toObject();
    EXPECT_EQ(written.value("forkPoint"), c.read ? QJsonValue(*c.read) : QJsonValue(QJsonValue::Undefined));
  }
}
