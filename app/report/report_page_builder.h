// Lays a report out as A4 pages without drawing it: every block's height is estimated from fixed
// constants and row counts, pages are filled top to bottom against the usable height, and the two
// long tables are cut into slices that each repeat their header.
//
// The estimates are never shorter than what the page renderer draws: tables of models and groups
// count the 3-point gap under every row, every block after the first on a page counts the 14-point
// gap above it, and an out-of-scope slice adds the height of its explanation, which the caller
// measures once per document.
#pragma once

#include <QList>

#include "report/report_page.h"
#include "report/report_snapshot.h"

namespace ReportPageBuilder {

inline constexpr double kUsableHeight = 689.8;
inline constexpr double kBlockGap = 14;
inline constexpr int kDaysPerTimeline = 16;
inline constexpr int kLeastOpeningRows = 3;

double coverHeight();
double insightsHeight();
double timelineHeight(int days);
double tableHeight(int rows);       // models and groups
double sliceHeight(int rows);       // sessions and out-of-scope slices, without the explanation
double notesHeight();

// The pages in document order, indexed from 0; never empty (the cover and the notes always show).
QList<ReportPage> paginate(const ReportSnapshot& snapshot, double outOfScopeExplanationHeight = 0);

// Cuts `count` items into consecutive runs of the largest length whose height fits the usable
// height; the last run is shorter.
QList<int> chunk(int count, double (*height)(int));

// The estimate of one block, as `paginate` counts it.
double estimatedHeight(const ReportBlock& block, double outOfScopeExplanationHeight = 0);

}  // namespace ReportPageBuilder
