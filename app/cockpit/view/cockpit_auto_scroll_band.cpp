#include "cockpit/view/cockpit_auto_scroll_band.h"

#include <QLinearGradient>
#include <QPainter>

#include "kit/theme.h"

CockpitAutoScrollBand::CockpitAutoScrollBand(CockpitGridGeometry::Edge edge, QWidget* parent)
    : QWidget(parent), edge_(edge) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(CockpitGridGeometry::kBandHeight);
  hide();
}

void CockpitAutoScrollBand::setLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void CockpitAutoScrollBand::paintEvent(QPaintEvent*) {
  if (!lit_) return;
  QPainter painter(this);
  const bool top = edge_ == CockpitGridGeometry::Edge::top;
  QLinearGradient gradient(0, top ? 0 : height(), 0, top ? height() : 0);
  QColor accent = Theme::Colors::accent();
  accent.setAlphaF(0.22f);
  gradient.setColorAt(0, accent);
  gradient.setColorAt(1, Qt::transparent);
  painter.fillRect(rect(), gradient);
}
