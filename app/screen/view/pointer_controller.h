// Cursor mode: one hand drives the real mouse pointer. While the hand shows `ok` the pointer moves
// with it, relative to where the pose began; holding `circleO` for 0.7 s clicks where the pointer
// is; a wave ends the mode. A smoothing loop eases the cursor towards the hand's target about 90
// times a second, and a click-through full-screen panel draws a ring while a click charges or has
// just happened. Points are the chosen screen's own (its top-left is 0, 0); warps and clicks add
// the screen's origin. Main thread only.
#pragma once

#include <QPointF>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "screen/pointer_model.h"

class PointerOverlayView;
class QScreen;

class PointerController {
 public:
  static constexpr double gain = 1.5;
  static constexpr double alphaFast = 0.18;
  static constexpr double alphaSlow = 0.5;
  static constexpr double fastSpeed = 45;
  static constexpr bool mirrorX = true;
  static constexpr double clickDwell = 0.7;
  static constexpr double clickGrace = 0.12;
  static constexpr int smoothingIntervalMs = 11;
  static constexpr int flashMs = 150;

  PointerController();
  ~PointerController();
  PointerController(const PointerController&) = delete;
  PointerController& operator=(const PointerController&) = delete;

  // The clock of the dwell click, in seconds (tests move it by hand).
  std::function<double()> clock;

  PointerModel& model() { return model_; }
  PointerMode mode() const { return model_.mode(); }
  QPointF target() const { return target_; }
  PointerOverlayView* panel() const { return panel_.get(); }

  void startCursor();
  void stop();
  // One hand sample; false (and nothing done) while cursor mode is off.
  bool update(std::optional<QPointF> handPos, bool moveRaw, bool clickRaw, bool closeRequested);
  // One step of the smoothing loop (its timer's work).
  void smoothStep();

 private:
  void showPanel(QScreen* screen);
  void flashClick();
  void clickNow();
  QPointF global(const QPointF& local) const;

  PointerModel model_;
  std::unique_ptr<PointerOverlayView> panel_;
  QPointF target_;
  QPointF warp_;
  QPointF screenOrigin_;
  std::optional<QPointF> moveRef_;
  double handSpeed_ = 0;
  QTimer smoothing_;
  std::optional<double> oSince_;
  std::optional<double> oGap_;
  bool dwellClicked_ = false;
  bool armBlock_ = true;
  QTimer flash_;
};
