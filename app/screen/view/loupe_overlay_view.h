// The full-screen magnifier's drawing: the glass over the still screenshot at the model's centre
// (the lens or the bulge, with its rim) and the ring of the fist hold. It never takes the mouse.
// Without a compositor the view reports where it draws, so that its window can shape itself.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "screen/loupe_glass.h"

class GlobalLoupeModel;

class LoupeOverlayView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int holdRingSide = 68;

  explicit LoupeOverlayView(GlobalLoupeModel* model, QWidget* parent = nullptr);

  // The glass radius for the model's style: 228 for the bulge, 176 otherwise.
  double glassRadius() const;
  // The glass circle (while shown) and the hold ring (while a hold runs).
  QRegion drawnRegion() const;
  // The glass picture for the model's state, as painted (tests read it).
  QImage glassImage();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintRim(QPainter& painter) const;
  void paintHoldRing(QPainter& painter) const;

  QPointer<GlobalLoupeModel> model_;
  LoupeGlass glass_;
};
