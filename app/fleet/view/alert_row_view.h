// One alert of the fleet monitor's body: the bell (the triangle for a file conflict), the message
// on one elided line and its age. Updated in place by setEvent(). Main thread only.
#pragma once

#include <QDateTime>

#include "alerts/alert_event.h"
#include "fleet/view/fleet_clickable.h"

class AlertRowView : public FleetClickable {
  Q_OBJECT
 public:
  static constexpr int kHeight = 18;

  AlertRowView(const AlertEvent& event, const QDateTime& now, QWidget* parent = nullptr);

  void setEvent(const AlertEvent& event, const QDateTime& now);
  const AlertEvent& alertEvent() const { return event_; }
  QString symbol() const;
  QString ageText() const;
  QSize sizeHint() const override { return {308, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AlertEvent event_;
  QDateTime now_;
};
