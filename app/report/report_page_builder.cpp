#include "report/report_page_builder.h"

#include <algorithm>
#include <cmath>

namespace ReportPageBuilder {

namespace {

constexpr int kSliceRowsOnEmptyPage = 25;

// The pages made so far and the one being filled.
struct PageFiller {
  QList<ReportPage> pages;
  QList<ReportBlock> blocks;
  double used = 0;

  void close() {
    if (blocks.isEmpty()) return;
    pages.append(ReportPage{pages.size(), blocks});
    blocks.clear();
    used = 0;
  }
  // The gap a block placed now would have above it.
  double gap() const { return blocks.isEmpty() ? 0 : kBlockGap; }
  // Closes the page when a block of `height` would run past the usable height; a block never
  // leaves an empty page, so one taller than the page stands alone and overruns it.
  void makeRoom(double height) {
    if (used > 0 && used + gap() + height > kUsableHeight) close();
  }
  void place(ReportBlock block, double height) {
    used += gap() + height;
    blocks.append(std::move(block));
  }
  void add(ReportBlock block, double height) {
    makeRoom(height);
    place(std::move(block), height);
  }
  // Rows of a slice that fit under what is used, `extra` being the slice's height beyond its rows.
  int fit(double extra) const {
    const double room = kUsableHeight - used - gap() - 36 - extra;
    return room > 0 ? int(room / 26) : 0;
  }
};

// Lays one table out in slices: a slice opens on a page in use only when at least three rows fit
// there, and no continuation holds a single row.
template <typename Row, typename Make>
void fillTable(PageFiller& filler, const QList<Row>& rows, double extra, Make make) {
  qsizetype next = 0;
  bool continued = false;
  while (next < rows.size()) {
    int capacity = filler.fit(extra);
    if (filler.used > 0 && capacity < kLeastOpeningRows) {
      filler.close();
      capacity = filler.fit(extra);
    }
    if (filler.blocks.isEmpty()) capacity = std::min(capacity, kSliceRowsOnEmptyPage);
    const qsizetype remaining = rows.size() - next;
    qsizetype take = std::max<qsizetype>(1, std::min<qsizetype>(remaining, capacity));
    if (take >= 2 && remaining - take == 1) --take;
    filler.place(make(rows.mid(next, take), continued), sliceHeight(int(take)) + extra);
    next += take;
    continued = true;
  }
}

}  // namespace

double coverHeight() { return 168; }
double insightsHeight() { return 96; }
double timelineHeight(int days) { return 22 + 40.0 * days; }
double tableHeight(int rows) { return 36 + 19.0 * rows; }
double sliceHeight(int rows) { return 36 + 26.0 * rows; }
double notesHeight() { return 64; }

QList<int> chunk(int count, double (*height)(int)) {
  int length = 1;
  while (height(length + 1) <= kUsableHeight) ++length;
  QList<int> runs;
  for (int left = count; left > 0; left -= length) runs.append(std::min(left, length));
  return runs;
}

double estimatedHeight(const ReportBlock& block, double outOfScopeExplanationHeight) {
  return std::visit(
      [&](const auto& content) -> double {
        using Content = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<Content, ReportBlock::Cover>) return coverHeight();
        else if constexpr (std::is_same_v<Content, ReportBlock::Insights>) return insightsHeight();
        else if constexpr (std::is_same_v<Content, ReportBlock::Timeline>) return timelineHeight(int(content.days.size()));
        else if constexpr (std::is_same_v<Content, ReportBlock::Models>) return tableHeight(int(content.shares.size()));
        else if constexpr (std::is_same_v<Content, ReportBlock::Groups>) return tableHeight(int(content.rollups.size()));
        else if constexpr (std::is_same_v<Content, ReportBlock::Sessions>) return sliceHeight(int(content.rows.size()));
        else if constexpr (std::is_same_v<Content, ReportBlock::OutOfScope>)
          return sliceHeight(int(content.rows.size())) +
                 (outOfScopeExplanationHeight > 0 ? outOfScopeExplanationHeight + 3 : 0);
        else return notesHeight();
      },
      block.content);
}

QList<ReportPage> paginate(const ReportSnapshot& snapshot, double outOfScopeExplanationHeight) {
  PageFiller filler;
  filler.add(ReportBlock{ReportBlock::Cover{}}, coverHeight());
  if (snapshot.totals.workBlocks > 0 || snapshot.totals.latencyCount > 0)
    filler.add(ReportBlock{ReportBlock::Insights{}}, insightsHeight());
  qsizetype day = 0;
  for (int run : chunk(int(snapshot.days.size()), timelineHeight)) {
    filler.add(ReportBlock{ReportBlock::Timeline{snapshot.days.mid(day, run)}}, timelineHeight(run));
    day += run;
  }
  if (!snapshot.models.isEmpty())
    filler.add(ReportBlock{ReportBlock::Models{snapshot.models}}, tableHeight(int(snapshot.models.size())));
  // One group alone is not shown.
  if (snapshot.groups.size() >= 2)
    filler.add(ReportBlock{ReportBlock::Groups{snapshot.groups}}, tableHeight(int(snapshot.groups.size())));
  fillTable(filler, snapshot.rows, 0, [](const QList<ReportRow>& rows, bool continued) {
    return ReportBlock{ReportBlock::Sessions{rows, continued}};
  });
  // The explanation sits 3 points under the title in its own part of the block.
  const double explanation = outOfScopeExplanationHeight > 0 ? outOfScopeExplanationHeight + 3 : 0;
  fillTable(filler, snapshot.outOfScope, explanation, [](const QList<OutOfScopeRow>& rows, bool continued) {
    return ReportBlock{ReportBlock::OutOfScope{rows, continued}};
  });
  filler.add(ReportBlock{ReportBlock::Notes{}}, notesHeight());
  filler.close();
  return filler.pages;
}

}  // namespace ReportPageBuilder
