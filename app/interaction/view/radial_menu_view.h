// The radial menu's panel: a ring of wedges around a hub with the mascot, the title and a hint,
// the hovered wedge tinted and pushed out, a dwell ring at its label and a small ring that follows
// the hand; the usage footer hangs below when a usage provider is on, fading in and rising as the
// menu opens. It only paints its model. The wedges, tint and labels are drawn into a cached
// picture, rebuilt when what they show changes; the mascot, the hub text and the rings go over
// it, so the per-tick changes (gesture point, dwell progress) and the mascot's frames repaint only
// their own boxes. Without a compositor the window is shaped to what it draws and its fades are
// skipped. Click-through, never focused.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "kit/widgets/spring_value.h"
#include "kit/widgets/sprite_playback.h"
#include "interaction/view/radial_menu_model.h"
#include "interaction/view/radial_menu_painter.h"

class QGraphicsOpacityEffect;
class UsageFooterView;
class UsageStore;

class RadialMenuView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRingSide = 470;
  static constexpr int kFullHeight = 630;
  static constexpr int kFooterGap = 6;
  static constexpr int kFooterDrop = 8;

  // Whether translucent windows blend (a compositing manager runs); the display's by default.
  using CompositingQuery = std::function<bool()>;

  RadialMenuView(RadialMenuModel& model, UsageStore& usage, QWidget* parent = nullptr,
                 CompositingQuery compositing = {});
  ~RadialMenuView() override;

  // Size, footer and shape for the usage switches and the compositor; the controller calls it
  // before each showing.
  void relayout();
  bool hasFooter() const;
  // Springs jump to their targets (tests, and no compositor).
  void settleAnimations();
  // Moves every animation on by `seconds` and repaints what moved; false once all have settled.
  bool advanceAnimations(double seconds);

  // One frame into `painter` (the ring square at its origin): with `rebuildLayers` the cached
  // layers are drawn afresh first, else only what goes over them is drawn over the cache.
  void paintFrame(QPainter& painter, bool rebuildLayers);

  static QColor paletteColor(int index) { return RadialMenuPainter::paletteColor(index); }
  // What a per-tick change repaints: the rings where they were last painted and where they are
  // now (view coordinates).
  QRect ringsDirtyRect() const;
  const SpritePlayback& mascot() const { return mascot_; }
  const UsageFooterView* footer() const { return footer_; }
  // The footer's fade, 0 hidden to 1 shown (1 without a compositor once open).
  double footerOpacity() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void layersChanged();
  void ringsChanged();
  void mascotFrameChanged();
  void animate();
  void startAnimating();
  bool translucent() const;
  void rebuildLayers();
  void placeFooter();
  void syncHoverSprings();
  std::vector<double> hoverAmounts() const;
  QString hubTitle() const;
  QString hubHint() const;
  QRect ringsNow() const;
  bool openAndSettled() const;

  RadialMenuModel& model_;
  UsageStore& usage_;
  CompositingQuery compositing_;
  RadialMenuPainter painter_;
  UsageFooterView* footer_ = nullptr;
  QGraphicsOpacityEffect* footerFade_ = nullptr;
  QImage layers_;
  bool layersDirty_ = true;
  SpritePlayback mascot_;
  SpringValue open_{0.3, 0.74, 0};
  SpringValue footerOpen_{0.32, 0.8, 0};
  SpringValue gestureX_{0.16, 1.0, RadialMenuPainter::kCentre};
  SpringValue gestureY_{0.16, 1.0, RadialMenuPainter::kCentre};
  bool gestureShown_ = false;
  mutable QRect ringsPainted_;  // where the last frame drew the rings
  std::vector<SpringValue> hover_;
  QTimer frames_;
  QElapsedTimer sinceFrame_;
};
