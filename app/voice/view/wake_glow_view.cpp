#include "voice/view/wake_glow_view.h"

#include <QPainter>
#include <cmath>

#include "voice/view/wake_glow_model.h"
#include "platform/x11/compositor_watch.h"
#include "kit/widgets/floating_panel.h"
#include "kit/clocks/monotonic_clock.h"

WakeGlowView::WakeGlowView(const WakeGlowModel& model, const MonotonicClock& clock, double introDuration,
                           double outroDuration, double confirmDuration, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(clock),
      painter_(WakeGlowPainter::Durations{introDuration, outroDuration, confirmDuration}) {
  FloatingPanel::configure(this);
  // Click-through needs the window unmanaged too: a window manager's frame around it would take
  // the clicks that the window's empty input shape lets fall through.
  setWindowFlag(Qt::WindowTransparentForInput, true);
  setWindowFlag(Qt::X11BypassWindowManagerHint, true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setWindowTitle(QStringLiteral("Ambrel Wake Glow"));
  frameTimer_.setInterval(1000 / 30);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, &WakeGlowView::nextFrame);
  CompositorWatch& watch = CompositorWatch::shared();
  connect(&watch, &CompositorWatch::activeChanged, this, &WakeGlowView::setComposited);
  setComposited(watch.isActive());
}

void WakeGlowView::setAnimating(bool animating) {
  if (animating == frameTimer_.isActive()) return;
  if (animating)
    frameTimer_.start();
  else
    frameTimer_.stop();
}

WakeGlowPainter::Frame WakeGlowView::currentFrame() const { return painter_.frameAt(model_, clock_.now()); }

void WakeGlowView::setComposited(bool composited) {
  composited_ = composited;
  maskedWidth_ = -1;
  if (composited) clearMask();
  nextFrame();
}

void WakeGlowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  maskedWidth_ = -1;
  nextFrame();
}

void WakeGlowView::nextFrame() {
  if (composited_) {
    update(WakeGlowPainter::band(size()));
    return;
  }
  // The mask follows the outer stroke's width, which changes only while fading.
  const WakeGlowPainter::Frame frame = currentFrame();
  const int width = static_cast<int>(std::ceil(std::max(0.0, WakeGlowPainter::outerRing(frame).lineWidth)));
  if (width != maskedWidth_) {
    maskedWidth_ = width;
    const QRegion mask = WakeGlowPainter::opaqueMask(size(), frame);
    // An empty mask would show the whole window: a 1-pixel corner stands in, painted clear.
    setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
  }
  update(WakeGlowPainter::opaqueMask(size(), frame));
}

void WakeGlowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter_.paint(painter, size(), currentFrame(), composited_);
}
