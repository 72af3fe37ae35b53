// Session summaries from the scanner's turns: the period cut-off, whole-transcript titles and
// costs that go absent with one unpriced turn.
#include <gtest/gtest.h>

#include "support/test_env.h"
#include "usage/usage_log_scanner.h"
#include "usage_lines.h"

namespace {

usagelines::Turn turnAt(const QDateTime& at, const QString& id, const QString& model) {
  usagelines::Turn t;
  t.timestamp = usagelines::iso(at);
  t.requestId = "r" + id;
  t.messageId = "m" + id;
  t.model = model;
  return t;
}

}  // namespace

TEST(UsageSummaries, CoverThePeriodButTitleTheWholeTranscript) {
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-7200);
  usagelines::Turn early = turnAt(t0, "1", "claude-opus-4-8");
  usagelines::Turn late = turnAt(t0.addSecs(3600), "2", "claude-opus-4-8");
  late.cwd = testenv::home() + "/w/app";
  usagelines::Turn unpriced = turnAt(t0.addSecs(3700), "3", "claude-mystery");
  testenv::writeFile(usagelines::transcript("-a", "sa.jsonl"),
                     usagelines::titleLine("Early title") + usagelines::assistant(early) +
                         usagelines::titleLine("Latest title") + usagelines::assistant(late) +
                         usagelines::assistant(unpriced));
  testenv::writeFile(usagelines::transcript("-a", "sb.jsonl"), usagelines::assistant(turnAt(t0, "4", "claude-opus-4-8")));
  UsageLogScanner scanner;
  scanner.scan(std::nullopt);

  const QList<SessionSummary> all = scanner.summaries(std::nullopt);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].sessionId, "sa");  // latest first
  EXPECT_EQ(all[0].turns, 3);
  EXPECT_EQ(all[0].title, "Latest title");
  EXPECT_EQ(all[0].cwd, late.cwd.value());
  EXPECT_EQ(all[0].projectLabel, "app");
  EXPECT_FALSE(all[0].cost.has_value());
  EXPECT_FALSE(all[0].costWithoutCache.has_value());
  ASSERT_EQ(all[0].byModel.size(), 2);
  for (const SessionSlice& slice : all[0].byModel)
    EXPECT_EQ(slice.cost.has_value(), slice.label == "claude-opus-4-8") << slice.label.toStdString();
  EXPECT_TRUE(all[1].cost.has_value());

  const QList<SessionSummary> recent = scanner.summaries(t0.addSecs(3600));
  ASSERT_EQ(recent.size(), 1);
  EXPECT_EQ(recent[0].turns, 2);
  EXPECT_EQ(recent[0].firstAt, QDateTime::fromString(late.timestamp, Qt::ISODateWithMs));
  EXPECT_EQ(recent[0].title, "Latest title");
  EXPECT_TRUE(scanner.summaries(QDateTime::currentDateTimeUtc().addSecs(60)).isEmpty());
}
