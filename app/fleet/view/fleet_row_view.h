// One card of the fleet monitor's list: state mark, program icon, name in the serif face, project,
// elapsed time and cache bar on the first line; the waiting line, the band of its time, or "no
// tracking" on the second; the group colour bar on the leading edge; hover and selection drawn
// behind. Updated in place by setRow(); every text is kept to one elided line. Main thread only.
#pragma once

#include "fleet/fleet_row.h"
#include "fleet/view/fleet_clickable.h"

class CacheBarView;

class FleetRowView : public FleetClickable {
  Q_OBJECT
 public:
  static constexpr int kWidth = 308;
  static constexpr int kHeight = 40;

  FleetRowView(const FleetRow& row, bool selected, QWidget* parent = nullptr);

  // Repaints only when something shown changed.
  void setRow(const FleetRow& row, bool selected);
  // The same without the repaint: true when something shown changed, and the caller repaints the
  // row (a list that changed many rows repaints them in one request).
  bool takeRow(const FleetRow& row, bool selected);
  const FleetRow& row() const { return row_; }
  bool selected() const { return selected_; }
  CacheBarView* cacheBar() const { return cacheBar_; }
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void syncCacheBar();
  void placeCacheBar();
  void paintFirstLine(QPainter& painter, const QRectF& line);
  void paintSecondLine(QPainter& painter, const QRectF& line);

  FleetRow row_;
  bool selected_ = false;
  CacheBarView* cacheBar_ = nullptr;
};
