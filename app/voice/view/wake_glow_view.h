// The wake glow's full-screen panel: click-through, never focused, redrawn 30 times a second only
// while the glow is on screen, and only in its edge band. Blended where a compositor runs;
// otherwise masked to the outer ring and drawn opaque.
#pragma once

#include <QTimer>
#include <QWidget>

#include "voice/view/wake_glow_painter.h"

class MonotonicClock;
class WakeGlowModel;

class WakeGlowView : public QWidget {
  Q_OBJECT
 public:
  WakeGlowView(const WakeGlowModel& model, const MonotonicClock& clock, double introDuration, double outroDuration,
               double confirmDuration, QWidget* parent = nullptr);

  // Runs the 30 fps redraw (while on screen).
  void setAnimating(bool animating);
  bool isAnimating() const { return frameTimer_.isActive(); }
  bool composited() const { return composited_; }
  WakeGlowPainter::Frame currentFrame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void nextFrame();
  void setComposited(bool composited);

  const WakeGlowModel& model_;
  const MonotonicClock& clock_;
  WakeGlowPainter painter_;
  QTimer frameTimer_;
  bool composited_ = false;
  int maskedWidth_ = -1;
};
