// The projects and models blocks' figures: which projects get a row (the five most expensive when
// there are six or more, the rest summed in one closing line), each row's share of the total and
// bar, an expanded row's details and its breakdown by model (the four most expensive), and a
// model's cost per turn. Pure values, any thread.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "kit/theme.h"
#include "usage/usage_aggregates.h"

struct UsageProjectSelection {
  QList<UsageProjectSlice> top;
  double maxCost = 1;  // the cost a full bar stands for
  QList<UsageProjectSlice> rest;
  double restCost = 0;
};

struct UsageBreakdownLine {
  QString label;
  Theme::DynamicColor color;
  double barWidth = 0;  // of the 76-point track
  QString percent;
};

namespace UsageProjectRows {

inline constexpr int kTopCount = 5;
inline constexpr int kBreakdownCount = 4;
inline constexpr double kBreakdownTrack = 76;

UsageProjectSelection select(const QList<UsageProjectSlice>& byProject);
// "%.1f%%" of cost ÷ total × 100, 0 when the total is not positive.
QString shareText(double cost, double totalCost);
// cost ÷ maxCost clamped to 0…1, 0 when maxCost is not positive.
double barFraction(double cost, double maxCost);
// "Other Projects One"/"Many" with the count.
QString otherProjects(qsizetype count, const QLocale& locale = QLocale());
// The three detail texts of an expanded row: tokens, turns and active days.
QStringList details(const UsageProjectSlice& project, const QLocale& locale = QLocale());
QList<UsageBreakdownLine> breakdown(const QList<UsageSlice>& slices, double total);
// The model's dollar text; "—" for a model with an unpriced turn, never $0.00.
QString cost(const UsageSlice& model, const QLocale& locale = QLocale());
// "Per Turn" with the dollar text of cost ÷ turns (0 without turns), "—" for an unpriced model.
QString perTurn(const UsageSlice& model, const QLocale& locale = QLocale());

}  // namespace UsageProjectRows
