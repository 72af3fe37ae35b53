#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <map>
#include <mutex>

#include "kit/background_call.h"
#include "report/report_store.h"
#include "report_fixture.h"
#include "support/test_env.h"

namespace {

// A build that waits until the test releases it, and names its report after the search text.
struct HeldBuilds {
  std::mutex mutex;
  std::map<QString, std::shared_ptr<std::promise<void>>> gates;
  std::atomic<int> started{0};
  std::atomic<bool> ranOnMain{false};
  Qt::HANDLE mainThread = QThread::currentThreadId();

  std::shared_future<void> gate(const QString& key) {
    std::lock_guard lock(mutex);
    auto& slot = gates[key];
    if (!slot) slot = std::make_shared<std::promise<void>>();
    return slot->get_future().share();
  }
  void release(const QString& key) {
    std::lock_guard lock(mutex);
    auto& slot = gates[key];
    if (!slot) slot = std::make_shared<std::promise<void>>();
    slot->set_value();
  }
  ReportStore::Build build() {
    return [this](const ReportStore::BuildInputs& in) {
      if (QThread::currentThreadId() == mainThread) ranOnMain = true;
      std::shared_future<void> wait = gate(in.filters.search);
      ++started;
      wait.wait();
      ReportSnapshot s;
      s.projects = {in.filters.search};
      return s;
    };
  }
};

// Inputs that record what each load asked for and answer at once, or hold the events answer.
struct Sources {
  QList<std::pair<double, double>> eventRequests;
  QList<double> summarySince, aggregateSince;
  QList<WorkGroup> groups;
  QList<LiveSession> live;
  bool holdEvents = false;
  std::function<void()> heldAnswer;

  ReportInputs inputs() {
    ReportInputs in;
    in.events = [this](double since, double until, QObject*, std::function<void(const ActivityEvents&)> done) {
      eventRequests.append({since, until});
      if (holdEvents) heldAnswer = [done] { done(ActivityEvents()); };
      else done(ActivityEvents());
    };
    in.summaries = [this](double since, QObject*, std::function<void(QList<SessionSummary>)> done) {
      summarySince.append(since);
      done({});
    };
    in.aggregates = [this](double since, int limit, QObject*, std::function<void(UsageAggregates)> done) {
      EXPECT_EQ(limit, 400);
      aggregateSince.append(since);
      done({});
    };
    in.groups = [this] { return groups; };
    in.liveSessions = [this] { return live; };
    return in;
  }
};

ReportFilters searching(const QString& text) {
  ReportFilters f;
  f.search = text;
  return f;
}

class ReportStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<ReportStore>(sources.inputs());
    store->build = builds.build();
    prefsFolder = std::make_unique<QTemporaryDir>();
    ownPrefs = std::make_unique<ReportPrefs>(prefsFolder->filePath("report.json"));
    store->prefs = ownPrefs.get();
    store->calendar = [] { return reportlog::calendarIn("UTC"); };
  }
  void TearDown() override {
    for (const char* key : {"", "a", "ab", "abc", "A", "B", "x"}) {
      std::lock_guard lock(builds.mutex);
      auto& slot = builds.gates[key];
      if (!slot) slot = std::make_shared<std::promise<void>>();
      try { slot->set_value(); } catch (const std::future_error&) {}
    }
    testenv::waitUntil([] { return BackgroundCall::running.load() == 0; });
  }
  QString published() const { return store->snapshot().projects.value(0, "<none>"); }

  std::unique_ptr<QTemporaryDir> prefsFolder;
  std::unique_ptr<ReportPrefs> ownPrefs;
  Sources sources;
  HeldBuilds builds;
  std::unique_ptr<ReportStore> store;
};

}  // namespace

TEST_F(ReportStoreTest, SearchEditsInQuickSuccessionLoadOnce) {
  builds.release("abc");
  store->setFilters(searching("a"));
  store->setFilters(searching("ab"));
  store->setFilters(searching("abc"));
  ASSERT_TRUE(testenv::waitUntil([&] { return published() == "abc" && !store->isLoading(); }));
  EXPECT_EQ(sources.eventRequests.size(), 1);
  EXPECT_FALSE(builds.ranOnMain) << "the build never runs on the main thread";
}

TEST_F(ReportStoreTest, EqualFiltersAndTheTimeBoxAloneStartNothing) {
  int filterSignals = 0;
  QObject::connect(store.get(), &ReportStore::filtersChanged, [&] { ++filterSignals; });
  store->setFilters(store->filters());
  TimeboxSpec box = store->timebox();
  box.abandonAfter += 60;
  store->setTimebox(box);
  EXPECT_EQ(filterSignals, 0);
  EXPECT_FALSE(store->isLoading());
  builds.release("");
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return !store->isLoading(); }));
  EXPECT_EQ(sources.eventRequests.size(), 1) << "only the explicit reload loaded";
}

TEST_F(ReportStoreTest, ReloadCancelsThePendingOne) {
  builds.release("x");
  store->setFilters(searching("x"));
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return published() == "x" && !store->isLoading(); }));
  // Well past the debounce: the cancelled scheduled load never runs.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(sources.eventRequests.size(), 1);
}

TEST_F(ReportStoreTest, CancellingWhileGatheringKeepsTheOldReport) {
  builds.release("");
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return published() == "" && !store->isLoading(); }));
  sources.holdEvents = true;
  store->setFilters(searching("x"));
  store->reload();
  ASSERT_TRUE(store->isLoading());
  store->cancelReload();
  sources.heldAnswer();
  EXPECT_FALSE(store->isLoading());
  EXPECT_EQ(published(), "");
  EXPECT_EQ(builds.started.load(), 1) << "a load cancelled before its build does not build";
}

TEST_F(ReportStoreTest, OnlyTheNewestLoadPublishes) {
  store->setFilters(searching("A"));
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return builds.started.load() == 1; }));
  store->setFilters(searching("B"));
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return builds.started.load() == 2; }));
  builds.release("A");
  ASSERT_TRUE(testenv::waitUntil([] { return BackgroundCall::running.load() == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(published(), "<none>") << "a superseded build is dropped";
  EXPECT_TRUE(store->isLoading()) << "loading until the newest load ends";
  builds.release("B");
  ASSERT_TRUE(testenv::waitUntil([&] { return published() == "B" && !store->isLoading(); }));
}

TEST_F(ReportStoreTest, TodayReadsFromTheDayBefore) {
  const double tenOClock = 1772359200;  // 2026-03-01 10:00 UTC
  store->now = [=] { return tenOClock; };
  builds.release("");
  store->reload();
  ASSERT_TRUE(testenv::waitUntil([&] { return !store->isLoading(); }));
  const double dayBefore = 1772323200 - 86400;
  ASSERT_EQ(sources.eventRequests.size(), 1);
  EXPECT_EQ(sources.eventRequests[0], std::make_pair(dayBefore, tenOClock));
  EXPECT_EQ(sources.summarySince, QList<double>{dayBefore});
  EXPECT_EQ(sources.aggregateSince, QList<double>{dayBefore});
}

TEST_F(ReportStoreTest, GroupsAndNamesForTheBuilder) {
  sources.groups = {WorkGroup{.id = "1", .name = "beta", .sessionIds = {"s"}},
                    WorkGroup{.id = "2", .name = "Alpha", .sessionIds = {"s", "t"}},
                    WorkGroup{.id = "3", .name = "alpha"}};
  EXPECT_EQ(store->groupTags().value("s").name, "Alpha") << "the later group wins";
  QStringList names;
  for (const GroupTag& tag : store->groupOptions()) names << tag.name;
  EXPECT_EQ(names, (QStringList{"Alpha", "alpha", "beta"}));
  LiveSession named, unnamed;
  named.sessionId = "s";
  named.name = "Parser work";
  unnamed.sessionId = "t";
  unnamed.name = "";
  sources.live = {named, unnamed};
  EXPECT_EQ(store->liveNames(), (QHash<QString, QString>{{"s", "Parser work"}}));
}
