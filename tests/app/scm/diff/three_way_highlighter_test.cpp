#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <vector>

#include "scm/diff/line_diff.h"
#include "scm/diff/three_way_diff_highlighter.h"

namespace {

using H = ThreeWayLineHighlight;
using LineDiff::Op;

QStringList split(const char* text) {
  const QString s = QString::fromUtf8(text);
  return s.isEmpty() ? QStringList{} : s.split(QLatin1Char(','));
}

std::vector<int> ids(const QStringList& lines) {
  std::vector<int> out;
  for (const QString& line : lines) out.push_back(line.at(0).unicode());
  return out;
}

struct HighlightCase {
  const char* name;
  const char *base, *ours, *theirs;
  QList<H> baseMarks, oursMarks, theirsMarks;
};

class ThreeWayCases : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(ThreeWayCases, MarkEveryLineAsTheColumnsTableSays) {
  const HighlightCase& c = GetParam();
  const auto columns = ThreeWayDiffHighlighter::highlight(split(c.base), split(c.ours), split(c.theirs));
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->base.lines, split(c.base));
  EXPECT_EQ(columns->base.highlights, c.baseMarks);
  EXPECT_EQ(columns->ours.highlights, c.oursMarks);
  EXPECT_EQ(columns->theirs.highlights, c.theirsMarks);
}

const H ctx = H::context, mod = H::modified, our = H::oursChange, their = H::theirsChange, con = H::conflict;

INSTANTIATE_TEST_SUITE_P(
    Highlighter, ThreeWayCases,
    ::testing::Values(
        HighlightCase{"allEmpty", "", "", "", {}, {}, {}},
        HighlightCase{"identical", "a,b,c", "a,b,c", "a,b,c", {ctx, ctx, ctx}, {ctx, ctx, ctx}, {ctx, ctx, ctx}},
        HighlightCase{"oursReplacesMiddle", "a,b,c", "a,X,c", "a,b,c", {ctx, mod, ctx}, {ctx, our, ctx}, {ctx, ctx, ctx}},
        HighlightCase{"bothReplaceDifferently", "a,b,c", "a,X,c", "a,Y,c", {ctx, con, ctx}, {ctx, con, ctx}, {ctx, con, ctx}},
        HighlightCase{"bothReplaceAlike", "a,b,c", "a,X,c", "a,X,c", {ctx, con, ctx}, {ctx, con, ctx}, {ctx, con, ctx}},
        HighlightCase{"bothInsertAtOnePlace", "a,c", "a,X,c", "a,Y,c", {ctx, ctx}, {ctx, our, ctx}, {ctx, their, ctx}},
        HighlightCase{"addedOnBothSides", "", "x,y", "z", {}, {our, our}, {their}},
        HighlightCase{"goneOnTheirSide", "a,b,c", "a,X,c,N", "", {mod, con, mod}, {ctx, con, ctx, our}, {}},
        HighlightCase{"theirsRemovesOursKeeps", "a,b", "a,b", "a", {ctx, mod}, {ctx, ctx}, {ctx}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DiffCase {
  const char* name;
  const char *oldLines, *newLines;
  QList<Op> ops;
};

class LineDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(LineDiffCases, GiveTheStepsOfTheTable) {
  const DiffCase& c = GetParam();
  const auto ops = LineDiff::diff(ids(split(c.oldLines)), ids(split(c.newLines)));
  ASSERT_TRUE(ops);
  EXPECT_EQ(*ops, c.ops);
  EXPECT_EQ(LineDiff::tableDiff(ids(split(c.oldLines)), ids(split(c.newLines))).size(), c.ops.size());
}

INSTANTIATE_TEST_SUITE_P(
    Highlighter, LineDiffCases,
    ::testing::Values(
        DiffCase{"tieGoesToTheInsertion", "A,X,B", "A,Y,B",
                 {LineDiff::equal(0, 0), LineDiff::remove(1), LineDiff::insert(1), LineDiff::equal(2, 2)}},
        DiffCase{"repeatedLineKeepsTheLaterCopy", "A,A", "A", {LineDiff::remove(0), LineDiff::equal(1, 0)}},
        // The prefix is matched after the suffix, so an earlier copy may be the one kept.
        DiffCase{"prefixMayKeepTheEarlierCopy", "A,A", "A,B",
                 {LineDiff::equal(0, 0), LineDiff::remove(1), LineDiff::insert(1)}},
        DiffCase{"oldAgainstNothing", "X", "", {LineDiff::remove(0)}},
        DiffCase{"nothingAgainstNew", "", "Y,Z", {LineDiff::insert(0), LineDiff::insert(1)}},
        DiffCase{"bothEmpty", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreeWayHighlighter, CanonicallyEquivalentLinesAreEqualAndOtherBytesCount) {
  const QString composed = QStringLiteral("caf\u00e9");
  const QString decomposed = QStringLiteral("cafe\u0301");
  const auto columns =
      ThreeWayDiffHighlighter::highlight({composed, "x"}, {decomposed, "x"}, {composed, QStringLiteral("x\r")});
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->ours.highlights, (QList<H>{ctx, ctx}));
  EXPECT_EQ(columns->theirs.highlights, (QList<H>{ctx, their}));
  EXPECT_EQ(columns->ours.lines.first(), decomposed);  // shown as it is, not normalised
}

TEST(ThreeWayHighlighter, VersionsAreCutAtLineFeedsOnly) {
  EXPECT_EQ(ThreeWayDiffHighlighter::lines(QString()), QStringList{});
  EXPECT_EQ(ThreeWayDiffHighlighter::lines(QStringLiteral("\n")), (QStringList{"", ""}));
  EXPECT_EQ(ThreeWayDiffHighlighter::lines(QStringLiteral("a\r\nb\n")), (QStringList{"a\r", "b", ""}));
}

// Applies the steps to old and checks they give new, and that each block removes before it adds.
int equalsIn(const QList<Op>& ops, const std::vector<int>& a, const std::vector<int>& b) {
  int equals = 0;
  qsizetype i = 0, j = 0;
  bool inserted = false;
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Kind::equal:
        EXPECT_EQ(op.oldIndex, i);
        EXPECT_EQ(op.newIndex, j);
        EXPECT_EQ(a[size_t(i)], b[size_t(j)]);
        ++i, ++j, ++equals, inserted = false;
        break;
      case Op::Kind::remove:
        EXPECT_EQ(op.oldIndex, i++);
        EXPECT_FALSE(inserted) << "a deletion after an insertion in one block";
        break;
      case Op::Kind::insert:
        EXPECT_EQ(op.newIndex, j++);
        inserted = true;
        break;
    }
  }
  EXPECT_EQ(i, qsizetype(a.size()));
  EXPECT_EQ(j, qsizetype(b.size()));
  return equals;
}

TEST(LineDiff, TheSearchKeepsAsManyEqualLinesAsTheTable) {
  QRandomGenerator random(93);
  for (int round = 0; round < 1000; ++round) {
    const int alphabet = 2 + int(random.bounded(6));
    std::vector<int> a(size_t(random.bounded(60))), b(size_t(random.bounded(60)));
    for (int& v : a) v = int(random.bounded(alphabet));
    for (int& v : b) v = int(random.bounded(alphabet));
    const QList<Op> table = LineDiff::tableDiff(a, b);
    const auto search = LineDiff::searchDiff(a, b);
    ASSERT_TRUE(search);
    ASSERT_EQ(equalsIn(*search, a, b), equalsIn(table, a, b)) << "round " << round;
  }
}

TEST(LineDiff, PastTheTableTheSearchDiffsAndPastItsWorkNothing) {
  // 6,000 lines against 6,000 others with one change: 36 million cells go to the search.
  std::vector<int> a(6000), b(6000);
  for (int k = 0; k < 6000; ++k) a[size_t(k)] = b[size_t(k)] = k;
  b[0] = -1;
  b[5999] = -2;
  const auto ops = LineDiff::diff(a, b);
  ASSERT_TRUE(ops);
  EXPECT_EQ(equalsIn(*ops, a, b), 5998);
  // 10,000 lines against 10,000 others: (m + n) * D is 20,000 * 20,000, past the search's work.
  std::vector<int> d(10000), e(10000);
  for (int k = 0; k < 10000; ++k) d[size_t(k)] = k, e[size_t(k)] = 100000 + k;
  EXPECT_FALSE(LineDiff::diff(d, e));
  QStringList base, other;
  for (int k = 0; k < 10000; ++k) base << QString::number(k), other << QStringLiteral("x") + QString::number(k);
  EXPECT_FALSE(ThreeWayDiffHighlighter::highlight(base, other, base));
}

}  // namespace
