// The state machine behind the hand-steered radial menu. The runtime tick calls `update` once per
// camera frame with what the hand showed; the controller opens the menu at the hand, engages
// steering at the fingertip, highlights the wedge the hand points to (after a short commit time),
// fills a dwell while the confirming pose is held and activates the item after 1.5 s. It writes
// what is drawn into its model, shown by a click-through floating panel it makes on first open.
// Times are seconds on the caller's clock. Main thread only.
#pragma once

#include <QPointF>
#include <QRect>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "interaction/view/radial_menu_item.h"
#include "interaction/view/radial_menu_model.h"

class RadialMenuView;
class UsageStore;

class RadialMenuController {
 public:
  static constexpr double dwellDuration = 1.5;
  static constexpr double settle = 0.15;
  static constexpr double holdGrace = 0.4;
  static constexpr double autoCloseDelay = 6.0;
  static constexpr double deadzone = 0.045;
  static constexpr double toggleCooldown = 0.6;
  static constexpr double releaseMin = 0.35;
  static constexpr double hoverCommit = 0.07;
  static constexpr bool appearAtHand = true;
  static constexpr bool mirrorX = true;
  static constexpr double gestureScale = 900;
  static constexpr double panelHalf = 235;
  static constexpr double gestureLimit = 213;
  static constexpr double edgeInset = 200;
  static constexpr double smoothing = 0.5;

  // `usage` is the app's one usage store; without one the controller makes its own, which polls
  // nothing (tests and tools).
  explicit RadialMenuController(UsageStore* usage = nullptr);
  ~RadialMenuController();
  RadialMenuController(const RadialMenuController&) = delete;
  RadialMenuController& operator=(const RadialMenuController&) = delete;

  RadialMenuItems root;
  RadialMenuModel& model() { return model_; }
  const RadialMenuModel& model() const { return model_; }
  UsageStore& usage() { return *usage_; }
  bool isOpen() const { return model_.isOpen(); }
  // The panel once made (null before the first opening).
  RadialMenuView* panel() const { return panel_.get(); }

  // One tick; true when this call closed the open menu on `closeRequested`.
  bool update(bool openTrigger, bool heldRaw, bool confirmRaw, std::optional<QPointF> pointer,
              std::optional<QPointF> handPos, bool closeRequested, double now);
  void close();

  // Where the ring's centre goes for a hand position, in Qt's global coordinates.
  static QPointF screenPoint(std::optional<QPointF> hand);
  // The panel's frame for a ring centre (Qt coordinates): 470 wide, 470 or 630 high.
  QRect panelFrame(const QPointF& centre) const;

 private:
  void open(std::optional<QPointF> handPos, double now);
  void engage(std::optional<QPointF> pointer, double now);
  void hover(std::optional<QPointF> pointer, bool confirming, double now);
  void showPanel(const QPointF& at);
  void activate(int index);
  void enter(const RadialMenuItems& items, const QString& title);
  void pop();
  void recenter();
  void clearSteering();

  RadialMenuModel model_;
  std::unique_ptr<UsageStore> ownUsage_;
  UsageStore* usage_;
  std::unique_ptr<RadialMenuView> panel_;
  std::vector<std::pair<RadialMenuItems, QString>> stack_;
  std::optional<QPointF> origin_;
  double armAt_ = -1e9;
  double lastHeld_ = -1e9;
  std::optional<double> releasedSince_;
  bool lockedAfterSelect_ = false;
  std::optional<int> confirmTarget_;
  std::optional<double> dwellStart_;
  std::optional<int> hoverPending_;
  double hoverPendingAt_ = -1e9;
  double toggleCooldownUntil_ = -1e9;
  std::optional<QPointF> gestureEMA_;
  double lastNow_ = 0;  // the clock of `close` between ticks
};
