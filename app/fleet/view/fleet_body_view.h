// The fleet monitor's body, 308 points wide: the alerts section when there are alerts, the header
// with its title, pin and race switches and the fleet's band, then the card list, the token race
// or the empty-fleet note. A rule on the edge that faces the spine. Main thread only.
#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>

#include "fleet/fleet_monitor_model.h"

class BandBarView;
class FleetAlertsSection;
class FleetLink;
class FleetListSection;
class FleetRaceSection;
class FleetSwitch;
class QLabel;

class FleetBodyView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kContentWidth = 308;

  explicit FleetBodyView(QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);

  std::function<void(const QUuid&)> onRow;
  std::function<void()> onOpenCockpit;
  std::function<void()> onClearAlerts;
  std::function<void()> onToggleRace;
  std::function<void()> onTogglePin;

  FleetAlertsSection* alerts() const { return alerts_; }
  FleetListSection* list() const { return list_; }
  FleetRaceSection* race() const { return race_; }
  QWidget* emptyNote() const { return empty_; }
  QLabel* title() const { return title_; }
  FleetSwitch* pinSwitch() const { return pin_; }
  FleetSwitch* raceSwitch() const { return raceSwitch_; }
  BandBarView* band() const { return band_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildHeader(class QVBoxLayout* box);
  void buildEmptyNote(class QVBoxLayout* box);
  static void show(QWidget* widget, bool shown);

  FleetAlertsSection* alerts_ = nullptr;
  QLabel* title_ = nullptr;
  FleetSwitch* pin_ = nullptr;
  FleetSwitch* raceSwitch_ = nullptr;
  BandBarView* band_ = nullptr;
  FleetListSection* list_ = nullptr;
  FleetRaceSection* race_ = nullptr;
  QWidget* empty_ = nullptr;
  MonitorOrientation orientation_ = MonitorOrientation::vertical;
  OpenDirection direction_ = OpenDirection::right;
};
