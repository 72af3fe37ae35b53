// The race totals' feed: one request at a time, the totals kept, answers after the feed dropped.
#include <gtest/gtest.h>

#include <memory>

#include "fleet/fleet_race_feed.h"

namespace {

using Done = std::function<void(FleetRaceFeed::Totals)>;

struct FakeReader {
  std::shared_ptr<QList<Done>> pending = std::make_shared<QList<Done>>();
  FleetRaceFeed::Reader reader() {
    auto queue = pending;
    return [queue](const QList<SessionTokenTailer::Ref>&, const QDateTime&, Done done) { queue->append(std::move(done)); };
  }
};

const QList<SessionTokenTailer::Ref> kRefs{{QStringLiteral("s1"), QStringLiteral("/tmp/s1.jsonl")}};

TEST(FleetRaceFeed, OneRequestAtATimeAndChangesTold) {
  FakeReader fake;
  FleetRaceFeed feed(fake.reader());
  int told = 0;
  feed.onChanged = [&told] { ++told; };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  feed.update(kRefs, now);
  feed.update(kRefs, now);
  EXPECT_EQ(feed.requests(), 1) << "a second update while the first runs asks nothing";
  ASSERT_EQ(fake.pending->size(), 1);
  const FleetRaceFeed::Totals totals{{QStringLiteral("s1"), SessionTokens{1200, now}}};
  fake.pending->takeFirst()(totals);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(feed.totals(), totals);
  feed.update(kRefs, now);
  fake.pending->takeFirst()(totals);
  EXPECT_EQ(told, 1) << "the same totals again change nothing";
  feed.update({}, now);
  EXPECT_TRUE(feed.totals().isEmpty()) << "no cards in the race: the totals go at once";
  EXPECT_EQ(told, 2);
  feed.update({}, now);
  EXPECT_EQ(told, 2) << "already empty";
}

TEST(FleetRaceFeed, AnAnswerAfterTheFeedIsGoneIsDropped) {
  FakeReader fake;
  auto feed = std::make_unique<FleetRaceFeed>(fake.reader());
  bool told = false;
  feed->onChanged = [&told] { told = true; };
  feed->update(kRefs, QDateTime::currentDateTimeUtc());
  feed.reset();
  ASSERT_EQ(fake.pending->size(), 1);
  fake.pending->takeFirst()({{QStringLiteral("s1"), SessionTokens{5, std::nullopt}}});
  EXPECT_FALSE(told);
}

}  // namespace
