// The range reader's shortcut (a line that repeats an earlier one but for its `at` number is not
// parsed again) against the one record reader: every pair of lines below, read in order, must give
// exactly what reading each line on its own gives, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "report/activity_range_reader.h"
#include "report/activity_record_reader.h"

namespace {

bool sameRecord(const ActivityEvent& a, const ActivityEvent& b) {
  const auto bits = [](const std::optional<double>& d) { return d ? std::bit_cast<uint64_t>(*d) : 1u; };
  return a == b && bits(a.at) == bits(b.at) && bits(a.from) == bits(b.from) && bits(a.to) == bits(b.to);
}

// What the log must give for `lines` over [since, until]: each line read alone, in order.
QList<ActivityEvent> readAlone(const std::vector<std::string>& lines, double since, double until) {
  ActivityRecordReader reader;
  QList<ActivityEvent> kept;
  for (const std::string& line : lines) {
    const std::optional<ActivityEvent> e = reader.read(line);
    if (!e) continue;
    const bool in = e->from && e->to ? !(*e->to < since) && !(*e->from > until) : e->at && *e->at >= since && *e->at <= until;
    if (in) kept << *e;
  }
  return kept;
}

QList<ActivityEvent> readAsRange(const std::vector<std::string>& lines, double since, double until) {
  ActivityRangeReader reader(since, until);
  for (const std::string& line : lines) reader.read(line);
  return reader.take();
}

}  // namespace

TEST(ActivityRangeReader, ALineRepeatedButForItsAtReadsAsIfReadAlone) {
  const std::vector<std::vector<std::string>> cases{
      // The plain repeats the shortcut is for.
      {R"({"v":1,"k":"hb","at":100})", R"({"v":1,"k":"hb","at":160})", R"({"v":1,"k":"hb","at":220.5})"},
      {R"({"v":1,"k":"p","at":1741790400.25,"sid":"S1","pid":4242,"cwd":"/w/app","ph":"working","src":"tempo"})",
       R"({"v":1,"k":"p","at":1741790460.125,"sid":"S1","pid":4242,"cwd":"/w/app","ph":"working","src":"tempo"})",
       R"({"v":1,"k":"p","at":1741790470,"sid":"S1","pid":4242,"cwd":"/w/app","ph":"working","src":"tempo"})"},
      // A later key "at" wins, however it is spelt.
      {R"({"v":1,"k":"hb","at":5,"at":5})", R"({"v":1,"k":"hb","at":7,"at":5})"},
      {R"({"v":1,"k":"hb","at":5,"at" :5})", R"({"v":1,"k":"hb","at":7,"at" :5})"},
      {R"({"v":1,"k":"hb","at":5,"\u0061t":5})", R"({"v":1,"k":"hb","at":7,"\u0061t":5})"},
      {R"({"v":1,"k":"hb","at":5,"x":{"at":5}})", R"({"v":1,"k":"hb","at":7,"x":{"at":5}})"},
      {R"({"v":1,"k":"hb","x":{"at":5}})", R"({"v":1,"k":"hb","x":{"at":7}})"},
      {R"({"v":1,"k":"seen","at":5,"sid":"at"})", R"({"v":1,"k":"seen","at":7,"sid":"at"})"},
      {R"({"v":1,"k":"seen","at":5,"name":"a\"at\":"})", R"({"v":1,"k":"seen","at":7,"name":"a\"at\":"})"},
      // Numbers: each form must give the reader's own double.
      {R"({"v":1,"k":"hb","at":5})", R"({"v":1,"k":"hb","at":-0})", R"({"v":1,"k":"hb","at":-0.0})"},
      {R"({"v":1,"k":"hb","at":1e0})", R"({"v":1,"k":"hb","at":3E5})", R"({"v":1,"k":"hb","at":2.5e-3})"},
      {R"({"v":1,"k":"hb","at":0e5})", R"({"v":1,"k":"hb","at":3e5})"},
      {R"({"v":1,"k":"hb","at":1.5})", R"({"v":1,"k":"hb","at":1741790400.123456789012345678})",
       R"({"v":1,"k":"hb","at":0.1000000000000000055511151231257827})", R"({"v":1,"k":"hb","at":9007199254740993.5})"},
      {R"({"v":1,"k":"hb","at":5})", R"({"v":1,"k":"hb","at":123456789012345678})",
       R"({"v":1,"k":"hb","at":12345678901234567890123})", R"({"v":1,"k":"hb","at":-9223372036854775808})"},
      {R"({"v":1,"k":"hb","at":5})", R"({"v":1,"k":"hb","at":1e400})", R"({"v":1,"k":"hb","at":1e-400})"},
      // Numbers that are no JSON, after a line that would make them look repeated.
      {R"({"v":1,"k":"hb","at":5})", R"({"v":1,"k":"hb","at":01})", R"({"v":1,"k":"hb","at":1.})",
       R"({"v":1,"k":"hb","at":.5})", R"({"v":1,"k":"hb","at":+5})", R"({"v":1,"k":"hb","at":0x10})"},
      {R"({"v":1,"k":"hb","at":5 })", R"({"v":1,"k":"hb","at":7 })", R"({"v":1,"k":"hb","at": 7})"},
      // A repeat whose other keys make it no record, or a record of another range.
      {R"({"v":1,"k":"hb","at":5,"src":"tempo"})", R"({"v":1,"k":"hb","at":7,"src":"tempo"})"},
      {R"({"v":1,"k":"gap","at":5,"from":1,"to":2,"why":"sleep"})", R"({"v":1,"k":"gap","at":9000,"from":1,"to":2,"why":"sleep"})"},
      {R"({"v":1,"k":"gap","from":1,"to":2000,"why":"sleep"})", R"({"v":1,"k":"gap","from":1,"to":3000,"why":"sleep"})"},
  };
  for (const auto& lines : cases)
    for (const auto& [since, until] : {std::pair{-1e300, 1e300}, std::pair{6.0, 1e300}, std::pair{0.0, 6.0}}) {
      const QList<ActivityEvent> expected = readAlone(lines, since, until);
      const QList<ActivityEvent> got = readAsRange(lines, since, until);
      ASSERT_EQ(got.size(), expected.size()) << lines.back() << " " << since;
      for (qsizetype i = 0; i < got.size(); ++i) EXPECT_TRUE(sameRecord(got[i], expected[i])) << lines[std::size_t(i)];
    }
}

TEST(ActivityRangeReader, ManyShapesAndManyRecordsKeepTheirOrder) {
  // More distinct lines than the reader keeps as shortcuts, each repeated, interleaved.
  std::vector<std::string> lines;
  for (int round = 0; round < 3; ++round)
    for (int s = 0; s < 5000; ++s)
      lines.push_back(R"({"v":1,"k":"seen","at":)" + std::to_string(1000 * round + s) + R"(.5,"sid":"S)" + std::to_string(s) + R"("})");
  const QList<ActivityEvent> expected = readAlone(lines, 100, 1e9);
  const ActivityEvents got = [&] {
    ActivityRangeReader reader(100, 1e9);
    for (const std::string& line : lines) reader.read(line);
    return reader.take();
  }();
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(*got.last().at, 6999.5);
  EXPECT_EQ(*got.last().sessionId, QString("S4999"));
}
