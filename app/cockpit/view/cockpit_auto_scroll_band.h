// The strip along the top or bottom edge of the grid while a card is dragged: a fading accent
// gradient, lit while the grid scrolls toward its edge. It takes no clicks.
#pragma once

#include <QWidget>

#include "cockpit/view/cockpit_grid_geometry.h"

class CockpitAutoScrollBand : public QWidget {
  Q_OBJECT
 public:
  CockpitAutoScrollBand(CockpitGridGeometry::Edge edge, QWidget* parent);

  CockpitGridGeometry::Edge edge() const { return edge_; }
  void setLit(bool lit);
  bool isLit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CockpitGridGeometry::Edge edge_;
  bool lit_ = false;
};
