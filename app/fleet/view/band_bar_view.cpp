#include "fleet/view/band_bar_view.h"

#include <QPainter>

#include "fleet/view/fleet_paint.h"

BandBarView::BandBarView(int height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BandBarView::setBands(const FleetSnapshot::Bands& bands) {
  if (bands == bands_) return;
  bands_ = bands;
  update();
}

void BandBarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FleetPaint::bandBar(painter, rect(), bands_.working, bands_.awaiting, bands_.idle);
}
