// The radial menu's panel: a ring of wedges around a hub with the title and a hint, the hovered
// wedge tinted and pushed out, a dwell ring at its label and a small ring that follows the hand;
// the usage footer hangs below when a usage provider is on. It only paints its model. Everything
// but the two rings is drawn into a cached picture, rebuilt when what it shows changes, so the
// per-tick changes (gesture point, dwell progress) repaint the rings alone. Without a compositor
// the window is shaped to what it draws and its fades are skipped. Click-through, never focused.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "overlay/kit/spring_value.h"
#include "overlay/radial/radial_menu_model.h"

class UsageFooterView;
class UsageStore;

class RadialMenuView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRingSide = 470;
  static constexpr int kFullHeight = 630;
  static constexpr int kFooterGap = 6;
  static constexpr double kCentre = 235;
  static constexpr double kLabelRadius = 150;
  static constexpr double kPushOut = 10;
  static constexpr double kHubDiameter = 152;
  static constexpr double kGestureRingSide = 34;
  static constexpr double kDwellRingSide = 62;

  RadialMenuView(RadialMenuModel& model, UsageStore& usage, QWidget* parent = nullptr);
  ~RadialMenuView() override;

  // Size, footer and shape for the usage switches and the compositor; the controller calls it
  // before each showing.
  void relayout();
  bool hasFooter() const;
  // Springs jump to their targets (tests, and no compositor).
  void settleAnimations();

  // One frame into `painter` (the ring square at its origin): with `rebuildLayers` the cached
  // layers are drawn afresh first, else only the rings are drawn over the cache.
  void paintFrame(QPainter& painter, bool rebuildLayers);

  static QColor paletteColor(int index);
  // What a per-tick change repaints: the rings where they were last painted and where they are
  // now (view coordinates).
  QRect ringsDirtyRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void layersChanged();
  void ringsChanged();
  void animate();
  void startAnimating();
  bool translucent() const;
  void rebuildLayers();
  void paintBase(QPainter& p) const;
  void paintHighlight(QPainter& p) const;
  void paintLabels(QPainter& p) const;
  void paintHub(QPainter& p) const;
  void paintDwellRing(QPainter& p) const;
  void paintGestureRing(QPainter& p) const;
  void syncHoverSprings();
  QRect ringsNow() const;

  RadialMenuModel& model_;
  UsageStore& usage_;
  UsageFooterView* footer_ = nullptr;
  QImage layers_;
  bool layersDirty_ = true;
  SpringValue open_{0.3, 0.74, 0};
  SpringValue gestureX_{0.16, 1.0, kCentre};
  SpringValue gestureY_{0.16, 1.0, kCentre};
  bool gestureShown_ = false;
  mutable QRect ringsPainted_;  // where the last frame drew the rings
  std::vector<SpringValue> hover_;
  QTimer frames_;
  QElapsedTimer sinceFrame_;
};
