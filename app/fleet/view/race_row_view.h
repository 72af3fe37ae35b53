// One card of the token race: state mark, program icon, name, project and token total on the
// first line, the distance to the card above and the clock of its latest turn on the second, and
// behind them a bar as long as its share of the leader's tokens (of a 288-point track), which
// glides over 0.45 s when the share changes. Updated in place by setStanding(). Main thread only.
#pragma once

#include <QDateTime>
#include <QVariantAnimation>

#include "fleet/race_standing.h"
#include "fleet/view/fleet_clickable.h"

class RaceRowView : public FleetClickable {
  Q_OBJECT
 public:
  static constexpr double kTrack = 288;
  static constexpr int kHeight = 36;

  RaceRowView(const RaceStanding& standing, bool selected, const QDateTime& now, QWidget* parent = nullptr);

  void setStanding(const RaceStanding& standing, bool selected, const QDateTime& now);
  const RaceStanding& standing() const { return standing_; }
  bool selected() const { return selected_; }
  // The race bar's width for `fraction`: none below 0 or for a value that is not a number.
  static double barWidth(double fraction, double track = kTrack);
  double shownBarWidth() const { return shownBar_; }
  QSize sizeHint() const override { return {308, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintLines(QPainter& painter, const QRectF& inner);

  RaceStanding standing_;
  bool selected_ = false;
  QDateTime now_;
  double shownBar_ = 0;
  QVariantAnimation* glide_ = nullptr;
};
