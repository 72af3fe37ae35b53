// The snapshot's text form, its assembly and the usage caches behind it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

#include "phone/mobile_snapshot_assembler.h"
#include "phone/mobile_snapshot_json.h"
#include "phone/mobile_usage_cache.h"
#include "support/test_env.h"
#include "vault/env_redactor.h"
#include "cockpit/card_fleet.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QJsonObject parsed(const QByteArray& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
  return document.object();
}

QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

TEST(MobileSnapshotJson, AnEmptySnapshotHoldsExactlyTheRequiredKeys) {
  MobileFleetSnapshot snapshot;
  snapshot.generatedAt = at(1'788'000'000).addMSecs(750);
  const QJsonObject object = parsed(MobileSnapshotJson::encode(snapshot));
  QStringList keys = object.keys();
  QStringList expected{"fleet", "alerts", "unreadAlertCount", "raceTotals", "raceProcessUsage", "pendingDecisions",
                       "teamsCount", "workspacesCount", "projectsCount", "favoritesCount", "permissionsGranted",
                       "permissionsTotal", "dailyTokens", "worktreeRows", "quotaCeilingHits",
                       "weeklyProjectionPoints", "sessionWindows", "modelShares", "generatedAt"};
  keys.sort();
  expected.sort();
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(object["fleet"].toObject(), (QJsonObject{{"rows", QJsonArray{}}}));
  EXPECT_EQ(object["permissionsTotal"].toInt(), 5);
  EXPECT_EQ(object["generatedAt"].toString(), "2026-08-29T10:40:00Z");  // to the whole second
}

TEST(MobileSnapshotJson, ANonFiniteNumberCostsOnlyItsFigureOrItsRecord) {
  MobileFleetSnapshot snapshot;
  snapshot.generatedAt = at(0);
  snapshot.modelShares = {{"Opus 4.6", 10, kNaN}, {"Haiku 4.5", 5, 0.25}};
  snapshot.burnMinutes = 12;
  snapshot.burnTokensPerMinute = std::numeric_limits<double>::infinity();
  snapshot.fleetMemoryMB = 12.5;
  snapshot.fleetCPUPercent = kNaN;  // the pair goes together
  snapshot.raceProcessUsage = {{QUuid::createUuid(), {kNaN, 1}}};
  snapshot.todayCost = 1.5;
  MobileReportInsights insights;
  insights.parallelism = kNaN;
  insights.generatedAt = at(0);
  snapshot.reportInsights = insights;
  const QJsonObject object = parsed(MobileSnapshotJson::encode(snapshot));
  const QJsonArray shares = object["modelShares"].toArray();
  ASSERT_EQ(shares.size(), 1);
  EXPECT_EQ(shares[0].toObject()["label"].toString(), "Haiku 4.5");
  EXPECT_EQ(object["burnMinutes"].toInt(), 12);
  EXPECT_FALSE(object.contains("burnTokensPerMinute"));
  EXPECT_FALSE(object.contains("fleetMemoryMB"));
  EXPECT_FALSE(object.contains("fleetCPUPercent"));
  EXPECT_TRUE(object["raceProcessUsage"].toObject().isEmpty());
  EXPECT_EQ(object["todayCost"].toDouble(), 1.5);
  EXPECT_EQ(object["reportInsights"].toObject().keys(), (QStringList{"generatedAt", "hourlyMinutes", "planAdviceText"}));
}

TEST(MobileSnapshotJson, EveryOutsideTextIsRedacted) {
  EnvRedactor::updateSecrets({"ZZSECRET42"});
  MobileFleetSnapshot snapshot;
  snapshot.generatedAt = at(0);
  PendingDecision decision;
  decision.id = QUuid::createUuid();
  decision.summary = "echo ZZSECRET42";
  decision.cwd = "/w/ZZSECRET42";
  decision.sessionTitle = "title ZZSECRET42";
  DecisionQuestion question;
  question.prompt = "use ZZSECRET42?";
  question.options = {DecisionOption{0, "ZZSECRET42", "detail ZZSECRET42"}};
  decision.questions = {question};
  decision.receivedAt = at(5);
  snapshot.pendingDecisions = {decision};
  FleetRow row;
  row.cardId = QUuid::createUuid();
  row.name = "ZZSECRET42";
  row.project = "p-ZZSECRET42";
  row.detail = "waiting on ZZSECRET42";
  snapshot.fleet.rows = {row};
  snapshot.alerts = {AlertEvent{QUuid::createUuid(), at(1), AlertKind::sessionFinished, "ZZSECRET42 done", {}}};
  snapshot.worktreeRows = {MobileWorktreeRow{"ZZSECRET42", QString("b/ZZSECRET42"), {}, {}, {}, {}, {}, {}, false, false}};
  snapshot.modelShares = {{"ZZSECRET42-model", 1, 1}};
  snapshot.raceTotals = {{"s\"1", SessionTokens{7, std::nullopt}}};
  const QByteArray text = MobileSnapshotJson::encode(snapshot);
  EnvRedactor::updateSecrets({});
  EXPECT_FALSE(text.contains("ZZSECRET42")) << text.toStdString();
  const QJsonObject object = parsed(text);
  EXPECT_EQ(object["pendingDecisions"][0]["id"].toString(), decision.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(object["fleet"]["rows"][0]["name"].toString(), EnvRedactor::mask());
  EXPECT_EQ(object["raceTotals"]["s\"1"]["tokens"].toInt(), 7);  // a key from outside stays a key
}

// A usage history that counts its scans, on a clock the test moves.
struct CacheRig {
  QDateTime now = at(1'788'000'000);
  int scans = 0;
  int wakes = 0;
  UsageAggregates aggregates;
  std::unique_ptr<MobileUsageCache> cache;

  CacheRig() {
    MobileUsageCache::Inputs inputs;
    inputs.now = [this] { return now; };
    inputs.wake = [this] { ++wakes; };
    inputs.report.aggregates = [this](double, int, QObject*, std::function<void(UsageAggregates)> done) {
      ++scans;
      done(aggregates);
    };
    cache = std::make_unique<MobileUsageCache>(inputs);
  }
};

TEST(MobileUsageCache, RescansAtMostOnceAMinute) {
  CacheRig rig;
  const QDateTime todayStart = QDateTime(rig.now.toLocalTime().date(), QTime(0, 0));
  rig.aggregates.daily = {{todayStart.addDays(-1), 100, 1.0}, {todayStart, 40, 0.5}};
  rig.aggregates.windows = {{at(1), at(2), 1}, {at(3), at(4), 2}, {at(5), at(6), 3}, {at(7), at(8), 4}, {at(9), at(10), 5}};
  rig.aggregates.byModel = {UsageSlice{"claude-opus-4-6", 9, 2.0, 1}};
  rig.aggregates.quotaCeilingHits = {at(1), at(2)};
  for (int seconds : {0, 10, 59}) {
    rig.now = at(1'788'000'000 + seconds);
    rig.cache->refreshDailyIfNeeded({});
  }
  EXPECT_EQ(rig.scans, 1);
  EXPECT_EQ(rig.wakes, 3);  // the sources are woken on every snapshot
  EXPECT_EQ(rig.cache->todayCost(), 0.5);
  EXPECT_EQ(rig.cache->windows().size(), 4);
  EXPECT_EQ(rig.cache->windows().first().tokens, 2);
  EXPECT_EQ(rig.cache->quotaCeilingHits(), 2);
  EXPECT_EQ(rig.cache->modelShares().first().label, "Opus 4.6");
  rig.aggregates.daily = {{todayStart.addDays(-1), 100, 1.0}};
  rig.now = at(1'788'000'060);
  rig.cache->refreshDailyIfNeeded({});
  EXPECT_EQ(rig.scans, 2);
  EXPECT_FALSE(rig.cache->todayCost());
}

TEST(MobileUsageCache, ShortLabelsAndAnEmptyReport) {
  EXPECT_EQ(MobileUsageCache::shortModelLabel("claude-opus-4-6"), "Opus 4.6");
  EXPECT_EQ(MobileUsageCache::shortModelLabel("claude-sonnet-4-5-20250929"), "Sonnet 4.5");
  EXPECT_EQ(MobileUsageCache::shortModelLabel("gpt-x"), "gpt-x");
  CacheRig rig;
  std::optional<MobileReportInsights> insights;
  rig.cache->computeReportInsights([&](MobileReportInsights result) { insights = result; });
  ASSERT_TRUE(testenv::waitUntil([&] { return insights.has_value(); }));
  EXPECT_EQ(insights->hourlyMinutes, QList<std::int64_t>(24, 0));
  EXPECT_FALSE(insights->parallelism);
  EXPECT_EQ(insights->generatedAt, rig.now);
  EXPECT_EQ(rig.cache->reportInsights(), insights);
}

struct AssemblyRig {
  CacheRig usage;
  std::optional<UsageBurn> burn;
  int tailerCalls = 0;
  MobileSnapshotAssembler::Sources sources;
  std::unique_ptr<MobileSnapshotAssembler> assembler;

  AssemblyRig() {
    sources.burn = [this] { return burn; };
    sources.raceRefs = [] { return QList<SessionTokenTailer::Ref>(); };
    sources.raceTotals = [this](const QList<SessionTokenTailer::Ref>&, const QDateTime&, QObject*,
                                std::function<void(QHash<QString, SessionTokens>)> done) {
      ++tailerCalls;
      done({});
    };
  }
  MobileFleetSnapshot take() {
    if (!assembler) assembler = std::make_unique<MobileSnapshotAssembler>(sources, usage.cache.get(), nullptr);
    std::optional<MobileFleetSnapshot> snapshot;
    assembler->currentSnapshot([&](MobileFleetSnapshot s) { snapshot = std::move(s); });
    EXPECT_TRUE(snapshot);
    return snapshot.value_or(MobileFleetSnapshot());
  }
};

TEST(MobileSnapshotAssembler, TheBurnRateIsMeasuredAgainstTheHighestRateSeen) {
  AssemblyRig rig;
  struct Step {
    std::optional<double> rate;
    std::optional<double> percent;
  } steps[] = {{0, std::nullopt}, {120, 100}, {30, 25}, {kNaN, std::nullopt}, {60, 50}, {std::nullopt, std::nullopt}};
  for (const Step& step : steps) {
    rig.burn = UsageBurn{7, 1.0, step.rate};
    const MobileFleetSnapshot snapshot = rig.take();
    EXPECT_EQ(snapshot.burnMinutes, 7);
    EXPECT_EQ(snapshot.burnRatePercent, step.percent);
  }
  EXPECT_EQ(rig.assembler->peakBurnRate(), 120);
  rig.burn.reset();
  const MobileFleetSnapshot none = rig.take();
  EXPECT_FALSE(none.burnMinutes);
  EXPECT_EQ(rig.tailerCalls, 0);  // no card races: the tailer is not asked
}

TEST(MobileSnapshotAssembler, SamplesAlertsAndCounts) {
  AssemblyRig rig;
  FleetRow row;
  row.cardId = QUuid::createUuid();
  const QUuid unrolled = QUuid::createUuid();
  rig.sources.fleet = [row](const QDateTime&) { return FleetSnapshot{{row}}; };
  rig.sources.samples = [&] {
    return QHash<QUuid, ProcessSample>{{row.cardId, {2 * 1'048'576, 0.5}}, {unrolled, {1'048'576, 0.25}}};
  };
  rig.sources.fleetUsage = [] { return std::optional<CardFleet::FleetUsage>({3, 75}); };
  const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), newest = QUuid::createUuid();
  rig.sources.alerts = [=] {
    return QList<AlertEvent>{{first, at(10), AlertKind::windowOpened, "a", {}},
                             {newest, at(20), AlertKind::fileConflict, "c", {}},
                             {second, at(10), AlertKind::sessionFinished, "b", {}}};
  };
  rig.sources.permissions = [] {
    return QList<PermState>{PermState::granted, PermState::denied, PermState::granted, PermState::granted,
                            PermState::notRequested};
  };
  rig.sources.projectsPerWorkspace = [] { return QList<int>{2, 3}; };
  rig.sources.groupFolders = [] { return QList<QStringList>{{"/a"}}; };
  const MobileFleetSnapshot snapshot = rig.take();
  ASSERT_EQ(snapshot.raceProcessUsage.size(), 1);  // the card without a row has no entry
  EXPECT_EQ(snapshot.raceProcessUsage[0].first, row.cardId);
  EXPECT_EQ(snapshot.raceProcessUsage[0].second, (MobileProcessUsage{2, 50}));
  EXPECT_EQ(snapshot.fleetMemoryMB, 3);
  QList<QUuid> order;
  for (const AlertEvent& alert : snapshot.alerts) order.append(alert.id);
  EXPECT_EQ(order, (QList<QUuid>{newest, first, second}));
  EXPECT_EQ(snapshot.permissionsGranted, 3);
  EXPECT_EQ(snapshot.workspacesCount, 2);
  EXPECT_EQ(snapshot.projectsCount, 5);
  EXPECT_EQ(snapshot.teamsCount, 1);
}

TEST(MobileSnapshotAssembler, ListsAtMostSixtyOfTheUsersWorktrees) {
  RepoGroup group;
  for (int i = 0; i < 80; ++i) {
    RepoGroup::Row row;
    row.tree.path = QStringLiteral("/r/w%1").arg(i);
    row.byTool = i % 16 == 3;  // 5 made by the agent's own tools
    if (i == 0) {
      row.tree.isMain = true;
      row.tree.branch = "main";
      row.status = GitStatus{1, 2, 3, {}, 4, std::nullopt, {}};
      row.origin = WorktreeOrigin{"main", "w0", 0, std::nullopt};
    }
    group.worktrees.append(row);
  }
  const QList<MobileWorktreeRow> rows = MobileSnapshotAssembler::worktreeRows({group});
  ASSERT_EQ(rows.size(), 60);
  EXPECT_EQ(rows[0], (MobileWorktreeRow{"w0", QString("main"), 1, 2, 3, 4, std::nullopt, QString("main"), false, true}));
  EXPECT_EQ(rows[1], (MobileWorktreeRow{"w1", {}, {}, {}, {}, {}, {}, {}, false, false}));
  EXPECT_EQ(rows[3].name, "w4");
  EXPECT_EQ(rows.back().name, "w63");
}

}  // namespace
