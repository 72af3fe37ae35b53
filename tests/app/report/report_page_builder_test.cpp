#include <gtest/gtest.h>

#include "report/report_page_builder.h"
#include "report_paper_fixture.h"

namespace {

// A page as a list of "<kind>:<count>" entries, such as "sessions:24".
QStringList pageBlocks(const ReportPage& page) {
  QStringList out;
  for (const ReportBlock& block : page.blocks) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, ReportBlock::Cover>) out << "cover";
          else if constexpr (std::is_same_v<C, ReportBlock::Insights>) out << "insights";
          else if constexpr (std::is_same_v<C, ReportBlock::Timeline>) out << QString("timeline:%1").arg(c.days.size());
          else if constexpr (std::is_same_v<C, ReportBlock::Models>) out << QString("models:%1").arg(c.shares.size());
          else if constexpr (std::is_same_v<C, ReportBlock::Groups>) out << QString("groups:%1").arg(c.rollups.size());
          else if constexpr (std::is_same_v<C, ReportBlock::Sessions>)
            out << QString("sessions:%1%2").arg(c.rows.size()).arg(c.continued ? "+" : "");
          else if constexpr (std::is_same_v<C, ReportBlock::OutOfScope>)
            out << QString("outofscope:%1%2").arg(c.rows.size()).arg(c.continued ? "+" : "");
          else out << "notes";
        },
        block.content);
  }
  return out;
}

QList<QStringList> layout(const reportpaper::Sizes& sizes, double explanation = 0) {
  const QList<ReportPage> pages = ReportPageBuilder::paginate(reportpaper::snapshot(sizes), explanation);
  QList<QStringList> out;
  for (int i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].index, i) << "page indexes run from 0 without gaps";
    EXPECT_FALSE(pages[i].blocks.isEmpty()) << "no page is empty";
    out.append(pageBlocks(pages[i]));
  }
  return out;
}

struct PaginationCase {
  const char* name;
  reportpaper::Sizes sizes;
  QList<QStringList> pages;
};

}  // namespace

// Every block after the first on a page counts the 14-point gap above it, and tables of models
// and groups count 19 points a row, so each expected page below is what the renderer can draw.
TEST(ReportPageBuilder, LaysReportsOutOnPages) {
  const QList<PaginationCase> cases{
      {"empty report", {}, {{"cover", "notes"}}},
      {"work blocks alone", {.insights = true}, {{"cover", "insights", "notes"}}},
      {"one group is not shown", {.groups = 1}, {{"cover", "notes"}}},
      {"two groups are", {.groups = 2}, {{"cover", "groups:2", "notes"}}},
      // 168 + 14 + 96 + 14 + 302 = 594; the notes fit under it (594 + 14 + 64 = 672).
      {"seven days under cover and insights", {.days = 7, .insights = true},
       {{"cover", "insights", "timeline:7", "notes"}}},
      // 278 + 14 + 462 = 754 does not fit: the timeline starts page 2.
      {"eleven days start the second page", {.days = 11, .insights = true},
       {{"cover", "insights"}, {"timeline:11", "notes"}}},
      {"seventeen days make two blocks", {.days = 17},
       {{"cover"}, {"timeline:16"}, {"timeline:1", "notes"}}},
      // Cover and eleven days fill page 1, so the sessions start on an empty page.
      {"25 rows fit on an empty page", {.days = 11, .sessions = 25},
       {{"cover", "timeline:11"}, {"sessions:25"}, {"notes"}}},
      {"26 rows are cut 24 + 2, never 25 + 1", {.days = 11, .sessions = 26},
       {{"cover", "timeline:11"}, {"sessions:24"}, {"sessions:2+", "notes"}}},
      {"27 rows are cut 25 + 2", {.days = 11, .sessions = 27},
       {{"cover", "timeline:11"}, {"sessions:25"}, {"sessions:2+", "notes"}}},
      // 168 + 14 + 36 + 19 × 18 = 560: room for three rows (560 + 14 + 36 + 78 = 688).
      {"room for three rows opens the table", {.models = 18, .sessions = 3},
       {{"cover", "models:18", "sessions:3"}, {"notes"}}},
      {"room for two rows does not", {.models = 19, .sessions = 3},
       {{"cover", "models:19"}, {"sessions:3", "notes"}}},
      {"sixty models stand alone and overrun", {.models = 60},
       {{"cover"}, {"models:60"}, {"notes"}}},
      {"the out-of-scope table follows the sessions", {.sessions = 4, .outOfScope = 5},
       {{"cover", "sessions:4", "outofscope:5", "notes"}}},
  };
  for (const PaginationCase& c : cases) EXPECT_EQ(layout(c.sizes), c.pages) << c.name;
}

// The explanation above every out-of-scope slice takes room its rows would have had.
TEST(ReportPageBuilder, TheOutOfScopeExplanationTakesRoomFromItsRows) {
  EXPECT_EQ(layout({.days = 11, .outOfScope = 25}, 0), (QList<QStringList>{{"cover", "timeline:11"}, {"outofscope:25"}, {"notes"}}));
  EXPECT_EQ(layout({.days = 11, .outOfScope = 25}, 40),
            (QList<QStringList>{{"cover", "timeline:11"}, {"outofscope:23"}, {"outofscope:2+", "notes"}}));
}

TEST(ReportPageBuilder, EstimatesMatchTheBlocks) {
  const ReportSnapshot s = reportpaper::snapshot({.days = 3, .models = 2, .sessions = 4, .outOfScope = 2});
  EXPECT_EQ(ReportPageBuilder::estimatedHeight(ReportBlock{ReportBlock::Timeline{s.days}}), 22 + 40 * 3);
  EXPECT_EQ(ReportPageBuilder::estimatedHeight(ReportBlock{ReportBlock::Models{s.models}}), 36 + 19 * 2);
  EXPECT_EQ(ReportPageBuilder::estimatedHeight(ReportBlock{ReportBlock::Sessions{s.rows, false}}), 36 + 26 * 4);
  EXPECT_EQ(ReportPageBuilder::estimatedHeight(ReportBlock{ReportBlock::OutOfScope{s.outOfScope, false}}, 20), 36 + 52 + 23);
  EXPECT_EQ(ReportPageBuilder::chunk(33, ReportPageBuilder::timelineHeight), (QList<int>{16, 16, 1}));
}
