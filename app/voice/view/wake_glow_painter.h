// Draws one frame of the wake glow: two rings of an iridescent angular gradient along the screen's
// edges, breathing with a pulse and turning slowly (quickly while the confirmation spins), under
// an envelope that fades them in and out. With a compositor the rings are blurred and translucent,
// rendered at a quarter of the size and only in the edge band; without one only the outer ring's
// stroke is drawn, opaque, and the window is masked to it.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <chrono>

#include "voice/view/wake_glow_model.h"

class QPainter;

class WakeGlowPainter {
 public:
  struct Durations {
    double intro = 0.55;
    double outro = 0.6;
    double confirm = 1.3;
  };
  // What a frame draws at one moment.
  struct Frame {
    double envelope = 0;
    bool spinning = false;
    double pulse = 0;
    double angle = 0;  // degrees
  };
  struct Ring {
    double lineWidth;
    double blurRadius;
    double inset;
    double opacity;
  };
  // Thickness of the edge band the rings and their blur stay inside.
  static constexpr int kBandThickness = 112;
  static constexpr int kScale = 4;

  WakeGlowPainter() = default;
  explicit WakeGlowPainter(Durations durations) : durations_(durations) {}

  static double envelope(const WakeGlowModel& model, WakeGlowModel::Instant now, const Durations& durations);
  Frame frameAt(const WakeGlowModel& model, WakeGlowModel::Instant now) const;
  static Ring outerRing(const Frame& frame);
  static Ring innerRing(const Frame& frame);

  // The edge band of a screen of `size`: the only part a frame paints.
  static QRegion band(const QSize& size);
  // The outer ring's stroke, which the window is masked to without a compositor.
  static QRegion opaqueMask(const QSize& size, const Frame& frame);

  void paint(QPainter& painter, const QSize& size, const Frame& frame, bool composited);

 private:
  void paintComposited(QPainter& painter, const QSize& size, const Frame& frame);
  void paintOpaque(QPainter& painter, const QSize& size, const Frame& frame);
  void renderRing(const QSize& smallSize, const Frame& frame, const Ring& ring);
  static QSize smallSizeOf(const QSize& size);
  void prepareSmall(const QSize& smallSize);
  // Scales the small image's edge strips up onto the painter.
  void blitStrips(QPainter& painter, const QSize& size, int smallThickness);

  Durations durations_;
  QImage small_;
  QImage ringLayer_;
};
