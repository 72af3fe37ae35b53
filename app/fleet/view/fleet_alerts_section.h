// The alerts part of the fleet monitor's body: its heading with "Clear All", up to five alert
// rows, the line that counts the alerts not listed, and a divider. Its five rows are made once and
// shown as needed. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "fleet/fleet_monitor_model.h"

class AlertRowView;
class FleetLink;
class QLabel;

class FleetAlertsSection : public QWidget {
  Q_OBJECT
 public:
  explicit FleetAlertsSection(QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);

  std::function<void()> onOpenCockpit;
  std::function<void()> onClearAlerts;

  QList<AlertRowView*> shownRows() const;
  FleetLink* moreLine() const { return more_; }
  FleetLink* clearAll() const { return clear_; }

 private:
  QList<AlertRowView*> rows_;
  FleetLink* clear_ = nullptr;
  FleetLink* more_ = nullptr;
  QLabel* title_ = nullptr;
};
