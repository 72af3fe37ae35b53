// What the card footer says, as values: the state group (registration, exit, denied folder and
// the buttons that go with them), the time row and the usage text.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "live/process_sample.h"
#include "report/live_totals.h"

class CockpitSession;
class LiveMatching;

namespace CardFooterState {

struct Label {
  QString symbol;
  QString text;  // empty: the symbol alone
  QColor color;
  QString help;
  bool operator==(const Label&) const = default;
};

struct StateGroup {
  std::optional<Label> label;
  bool settingsButton = false;
  bool runAgainButton = false;
  bool operator==(const StateGroup&) const = default;
};
StateGroup stateGroup(const CockpitSession& session, const LiveMatching& live, const QColor& tertiary);

struct Segment {
  QString text;
  QColor color;
  bool operator==(const Segment&) const = default;
};
// The time row's parts after its "timer" symbol; none when less than a minute was worked.
std::optional<QList<Segment>> timeRow(const std::optional<LiveTotals>& totals, const QColor& tertiary);

// "Cockpit Session Usage" with mebibytes and per cent, each at the precision its placeholder asks.
QString usageText(const ProcessSample& sample);
// A format key filled with doubles, each written with the fraction digits of its "%.Nf" (6 for
// a bare "%f", as printf).
QString formatDoubles(const QString& format, const QList<double>& values);

}  // namespace CardFooterState
