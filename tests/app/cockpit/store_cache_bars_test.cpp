#include <QFile>
#include <QTimeZone>

#include "card/cockpit_session.h"
#include "kit/debug_log.h"
#include "store_fixture.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/card_registry.h"

namespace {

CockpitSession::Creation agentIn(const QString& cwd, const QString& name, const std::optional<QString>& resume = {}) {
  CockpitSession::Creation creation;
  creation.cwd = cwd;
  creation.name = name;
  creation.resumeSessionId = resume;
  return creation;
}

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1900000000, QTimeZone::utc());

CacheWindow window(int atSeconds, qint64 prefix, qint64 read = 0, double ttl = 300) {
  CacheWindow w;
  w.armedAt = kT0.addSecs(atSeconds);
  w.ttl = ttl;
  w.prefixTokens = prefix;
  w.readTokens = read;
  w.model = QStringLiteral("claude-opus-5");
  w.lastInput = 7;
  w.lastOutput = 11;
  return w;
}

// A prompt and its answer with usage, both at `at`.
QByteArray answerRecord(const QString& sessionId, qint64 created, qint64 read, const QDateTime& at) {
  const QString ts = at.toUTC().toString(Qt::ISODateWithMs);
  return QStringLiteral(
             "{\"type\":\"user\",\"isSidechain\":false,\"sessionId\":\"%1\",\"uuid\":\"u-%2\","
             "\"timestamp\":\"%3\",\"message\":{\"role\":\"user\",\"content\":\"go\"}}\n"
             "{\"type\":\"assistant\",\"isSidechain\":false,\"sessionId\":\"%1\",\"uuid\":\"a-%2\","
             "\"timestamp\":\"%3\",\"message\":{\"role\":\"assistant\",\"model\":\"claude-opus-5\","
             "\"content\":[{\"type\":\"text\",\"text\":\"ok\"}],\"usage\":{\"input_tokens\":5,"
             "\"cache_creation_input_tokens\":%4,\"cache_read_input_tokens\":%5,\"cache_creation\":"
             "{\"ephemeral_5m_input_tokens\":%4,\"ephemeral_1h_input_tokens\":0},\"output_tokens\":9}}}\n")
      .arg(sessionId).arg(at.toMSecsSinceEpoch()).arg(ts).arg(created).arg(read)
      .toUtf8();
}

void append(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(bytes);
}

int eventCount(const QString& field) {
  QFile log(DebugLog::logFile());
  if (!log.open(QIODevice::ReadOnly)) return 0;
  return int(log.readAll().count(field.toUtf8()));
}

class StoreCacheBarsTest : public StoreFixture {};

TEST_F(StoreCacheBarsTest, ArmingFindsTheFirstResolvedCardOnly) {
  auto store = makeStore();
  CockpitSession* second = resolvedCard(*store, QStringLiteral("S"), QStringLiteral("second"));
  CockpitSession* first = resolvedCard(*store, QStringLiteral("S"), QStringLiteral("first"));
  store->cacheBars().armCacheBar(QStringLiteral("nobody"), window(0, 100));
  EXPECT_FALSE(first->cacheBar().armedAt);
  store->cacheBars().armCacheBar(QStringLiteral("S"), window(0, 100));
  EXPECT_EQ(first->cacheBar().armedAt, kT0);
  EXPECT_FALSE(second->cacheBar().armedAt);
}

// The rule, step by step, from a card's state before to after.
TEST_F(StoreCacheBarsTest, WindowRuleTable) {
  struct Case {
    const char* what;
    std::optional<int> armedBefore;  // seconds after kT0; none: unarmed
    bool ttlKnown;
    std::optional<int> pingSince;
    CacheWindow in;
    std::optional<int> armedAfter;
    bool ttlKnownAfter;
    qint64 prefixAfter;
    bool pingClearedAfter;
    double ttlAfter;
  };
  CacheWindow invalidated = window(50, 0);
  invalidated.invalidatedBy = QStringLiteral("/clear");
  const Case cases[] = {
      {"no tokens, ttl unknown: nothing", std::nullopt, false, std::nullopt, window(10, 0), std::nullopt, false, 0, true, 3600},
      {"first cached prefix arms and learns the ttl", std::nullopt, false, std::nullopt, window(10, 100), 10, true, 100, true, 300},
      {"no tokens, ttl known: moves forward only", 20, true, std::nullopt, invalidated, 50, true, 40, true, 3600},
      {"no tokens, ttl known: never back", 80, true, std::nullopt, invalidated, 80, true, 40, true, 3600},
      {"older window keeps the time but takes the tokens", 80, true, std::nullopt, window(30, 500), 80, true, 500, true, 300},
      {"window before the ping: nothing at all", 20, true, 60, window(50, 500), 20, true, 40, false, 3600},
      {"no tokens keeps the ping mark", 20, true, 60, window(70, 0), 70, true, 40, false, 3600},
      {"any cached prefix clears the ping", 20, true, 60, window(70, 500, 500), 70, true, 500, true, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = makeStore();
    CockpitSession* card = resolvedCard(*store, QStringLiteral("S"));
    CacheBar bar;
    if (c.armedBefore) bar.armedAt = kT0.addSecs(*c.armedBefore);
    bar.ttlKnown = c.ttlKnown;
    bar.ttl = 3600;
    bar.prefixTokens = c.ttlKnown ? 40 : 0;
    card->setCacheBar(bar);
    if (c.pingSince) card->setBottleInFlightSince(kT0.addSecs(*c.pingSince));
    store->cacheBars().armCacheBar(QStringLiteral("S"), c.in);
    const CacheBar& after = card->cacheBar();
    EXPECT_EQ(after.armedAt, c.armedAfter ? std::optional(kT0.addSecs(*c.armedAfter)) : std::nullopt);
    EXPECT_EQ(after.ttlKnown, c.ttlKnownAfter);
    EXPECT_EQ(after.prefixTokens, c.prefixAfter);
    EXPECT_EQ(!card->bottleInFlightSince().has_value(), c.pingClearedAfter || !c.pingSince);
    EXPECT_EQ(after.ttl, c.ttlAfter);
    if (c.in.prefixTokens > 0 && c.prefixAfter == c.in.prefixTokens) {
      EXPECT_EQ(after.lastOutput, 11);
    }
    if (c.armedAfter == std::optional(50)) {
      EXPECT_EQ(after.invalidatedBy, QStringLiteral("/clear"));
    }
  }
}

TEST_F(StoreCacheBarsTest, PingJudgementCountsStrikesBelowNinetyPerCent) {
  auto store = makeStore();
  CockpitSession* card = resolvedCard(*store, QStringLiteral("S"));
  const auto judge = [&](int at, qint64 read) {
    card->setBottleInFlightSince(kT0.addSecs(at));
    store->cacheBars().armCacheBar(QStringLiteral("S"), window(at + 1, 1000, read));
    EXPECT_FALSE(card->bottleInFlightSince());
  };
  judge(0, 899);  // 89.9 %
  EXPECT_EQ(card->bottleStrikes(), 1);
  judge(10, 900);  // exactly 90 %
  EXPECT_EQ(card->bottleStrikes(), 0);
  const int offBefore = eventCount(QStringLiteral("\"sim\""));
  judge(20, 0);
  judge(30, 500);
  EXPECT_EQ(card->bottleStrikes(), 2);
  EXPECT_GT(eventCount(QStringLiteral("\"sim\"")), offBefore);  // the second strike in a row turns it off
}

TEST_F(StoreCacheBarsTest, BarStateEventsOnceForEachTwentiethOfTheTtl) {
  auto store = makeStore();
  QDateTime now = kT0;
  store->clock = [&] { return now; };
  CockpitSession* card = resolvedCard(*store, QStringLiteral("S"));
  CacheBar bar;
  card->setCacheBar(bar);
  CockpitStoreProbe::noteCacheBarState(*store);
  EXPECT_EQ(store->cacheBars().cacheBarState().value(card->id()), QStringLiteral("0/0"));

  bar.armedAt = kT0;
  bar.ttl = 300;
  card->setCacheBar(bar);
  const int before = eventCount(QStringLiteral("cache_bar"));
  CockpitStoreProbe::noteCacheBarState(*store);
  now = kT0.addSecs(14);  // still in the first twentieth
  CockpitStoreProbe::noteCacheBarState(*store);
  EXPECT_EQ(eventCount(QStringLiteral("cache_bar")), before + 1);
  now = kT0.addSecs(15);
  CockpitStoreProbe::noteCacheBarState(*store);
  EXPECT_EQ(store->cacheBars().cacheBarState().value(card->id()), QString::number(kT0.toSecsSinceEpoch()) + "/1");
  now = kT0.addSecs(9000);  // long past: capped at the last bucket
  CockpitStoreProbe::noteCacheBarState(*store);
  EXPECT_TRUE(store->cacheBars().cacheBarState().value(card->id()).endsWith("/20"));
  bar.ttl = 0;
  bar.armedAt = kT0.addSecs(1);
  card->setCacheBar(bar);
  CockpitStoreProbe::noteCacheBarState(*store);
  EXPECT_TRUE(store->cacheBars().cacheBarState().value(card->id()).endsWith("/20"));
}

// Only agent cards resuming a session are read; a missing transcript keeps the defaults.
TEST_F(StoreCacheBarsTest, RestoreArmsOnlyResumedAgentCardsWithUsage) {
  const QString cwd = folder(QStringLiteral("w"));
  // A restored bar is armed at its request's time, however old: a fixed instant long past.
  const QDateTime answeredAt(QDate(2026, 3, 14), QTime(12, 0, 0, 250), QTimeZone::utc());
  append(writeTranscript(cwd, QStringLiteral("S1")), answerRecord(QStringLiteral("S1"), 2000, 40000, answeredAt));
  writeTranscript(cwd, QStringLiteral("S3"));  // no usage
  auto store = makeStore();
  CockpitSession* warm = addCard(*store, agentIn(cwd, "warm", QStringLiteral("S1")), false);
  CockpitSession* missing = addCard(*store, agentIn(cwd, "missing", QStringLiteral("S2")), false);
  CockpitSession* noUsage = addCard(*store, agentIn(cwd, "bare", QStringLiteral("S3")), false);
  CockpitSession::Creation shellCard = agentIn(cwd, "sh", QStringLiteral("S1"));
  shellCard.program = CockpitSession::Program::shell();
  CockpitSession* shell = addCard(*store, shellCard, false);
  CockpitStoreProbe::armRestoredCacheBars(*store);
  ASSERT_TRUE(eventually([&] { return warm->cacheBar().armedAt.has_value(); }));
  EXPECT_EQ(warm->cacheBar().prefixTokens, 42000);
  EXPECT_TRUE(warm->cacheBar().ttlKnown);
  EXPECT_EQ(warm->cacheBar().armedAt, answeredAt);
  EXPECT_EQ(missing->cacheBar(), CacheBar{});
  EXPECT_EQ(noUsage->cacheBar(), CacheBar{});
  EXPECT_EQ(shell->cacheBar(), CacheBar{});
  EXPECT_EQ(store->registry().sessionIndex().size(), store->registry().sessions().size());
}

// The end of a turn reads the transcript off the main thread and arms the bar at its answer.
TEST_F(StoreCacheBarsTest, StopArmsAtTheLatestAnswerAndOlderReadsNeverMoveItBack) {
  const QString cwd = folder(QStringLiteral("w"));
  const QString path = writeTranscript(cwd, QStringLiteral("S"));
  append(path, answerRecord(QStringLiteral("S"), 2000, 40000, QDateTime::currentDateTimeUtc().addSecs(-5)));
  auto store = makeStore();
  CockpitSession* card = resolvedCard(*store, QStringLiteral("S"));
  store->cacheBars().armCacheBarFromTranscript(QStringLiteral("S"), path);
  ASSERT_TRUE(eventually([&] { return card->cacheBar().armedAt.has_value(); }));
  const QDateTime first = *card->cacheBar().armedAt;
  append(path, answerRecord(QStringLiteral("S"), 100, 41900, QDateTime::currentDateTimeUtc().addSecs(-1)));
  store->cacheBars().armCacheBarFromTranscript(QStringLiteral("S"), QString());
  ASSERT_TRUE(eventually([&] { return card->cacheBar().armedAt != first; }));
  const QDateTime newer = *card->cacheBar().armedAt;
  EXPECT_GT(newer, first);
  // A stale read (the window of the first answer) arriving late changes nothing.
  CacheWindow stale = window(0, 42000, 40000);
  stale.armedAt = first;
  store->cacheBars().armCacheBar(QStringLiteral("S"), stale);
  EXPECT_EQ(card->cacheBar().armedAt, newer);
}

}  // namespace
