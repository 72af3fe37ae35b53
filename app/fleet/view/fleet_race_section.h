// The fleet monitor's token race: the first twelve standings as race rows in a scroll area no
// taller than the model's cap, the line that counts the standings not shown, and the race legend;
// or the one "no standings" line. Rows are keyed by card id, updated in place and put in race
// order; a row the new order moves glides from its old place to its new one. Main thread only.
#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>
#include <functional>

#include "fleet/fleet_monitor_model.h"

class FleetLink;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RaceRowView;

class FleetRaceSection : public QWidget {
  Q_OBJECT
 public:
  explicit FleetRaceSection(QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);

  std::function<void(const QUuid&)> onRow;

  QList<RaceRowView*> shownRows() const;
  FleetLink* moreLine() const { return more_; }
  QLabel* emptyLine() const { return empty_; }
  QLabel* legend() const { return legend_; }

 private:
  void placeRows(const QList<RaceStanding>& shown, const FleetMonitorModel& model);
  void glide(RaceRowView* row, int fromY);
  static void show(QWidget* widget, bool shown);

  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* rowsBox_ = nullptr;
  FleetLink* more_ = nullptr;
  QLabel* legend_ = nullptr;
  QLabel* empty_ = nullptr;
  QHash<QUuid, RaceRowView*> rows_;
  QList<QUuid> order_;
};
