// The fleet monitor's spine: the unread-alert lamp, then one lamp per fleet state that has cards
// (waiting, working, resting), or the app mark when there is nothing to count; stacked along the
// spine 7 points apart. It paints the waiting lamp's pulse ring, which reaches past the lamp. Its pieces are made once and shown or hidden, so an update creates no
// widget. Main thread only.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

#include "fleet/fleet_monitor_model.h"

class FleetClickable;
class FleetLampView;
class QBoxLayout;

class FleetSpineView : public QWidget {
  Q_OBJECT
 public:
  FleetSpineView(const QImage& appMark, QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);

  std::function<void()> onAlertLamp;
  std::function<void(FleetState)> onLamp;
  std::function<void()> onAppMark;

  FleetLampView* alertLamp() const { return alertLamp_; }
  FleetLampView* lamp(FleetState state) const { return lamps_[size_t(state)]; }
  FleetClickable* appMark() const { return appMark_; }
  // The lamps shown, in spine order: the alert lamp first as none.
  QList<std::optional<FleetState>> shownLamps() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setOrientation(MonitorOrientation orientation);
  static void show(QWidget* widget, bool shown);

  QBoxLayout* box_ = nullptr;
  FleetLampView* alertLamp_ = nullptr;
  std::array<FleetLampView*, 3> lamps_{};
  FleetClickable* appMark_ = nullptr;
  std::optional<MonitorOrientation> orientation_;
};
