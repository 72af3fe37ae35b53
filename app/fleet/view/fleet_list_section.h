// The fleet monitor's card list: the cards grouped waiting, working and resting, each group led by
// a divider and a heading with its count, in a scroll area no taller than the model's cap, then
// the colour legend. Rows are keyed by card id and updated in place; a new card makes one row, a
// card gone removes its row. The rows a refresh changed are repainted in one request (every row
// changes when the clock moves). Main thread only.
#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>
#include <array>
#include <functional>

#include "fleet/fleet_monitor_model.h"

class FleetRowView;
class FleetRowsLog;
class QLabel;
class QRegion;
class QScrollArea;
class QVBoxLayout;

class FleetListSection : public QWidget {
  Q_OBJECT
 public:
  explicit FleetListSection(QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);

  std::function<void(const QUuid&)> onRow;

  FleetRowView* row(const QUuid& cardId) const { return rows_.value(cardId); }
  // The rows in display order.
  QList<FleetRowView*> shownRows() const;
  // The group headings shown, in order, as "title count".
  QStringList headings() const;
  QScrollArea* scroll() const { return scroll_; }

 private:
  struct Group {
    QWidget* box = nullptr;
    QLabel* title = nullptr;
    QLabel* count = nullptr;
    QVBoxLayout* rows = nullptr;
    QList<QUuid> order;
  };
  void makeGroup(FleetState state);
  qsizetype fillGroup(FleetState state, const FleetMonitorModel& model, QRegion& changed);
  FleetRowView* makeRow(const FleetRow& row, bool selected);
  void dropRowsNotIn(const FleetSnapshot& snapshot);
  void fitHeight(double cap);

  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  std::array<Group, 3> groups_{};
  FleetRowsLog* log_ = nullptr;
  QHash<QUuid, FleetRowView*> rows_;
};
