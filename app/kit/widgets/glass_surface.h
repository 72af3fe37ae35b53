// The background of floating panels, bars and heads-up displays. It chooses between a solid
// surface (elevated fill, the tint at 14 % over it, a one-point hairline border inside the shape),
// a glass look and a translucent material. Every caller here passes a contrast floor of 1, so the
// solid look is what users see; the other looks stay for callers that ask for less. This desktop
// has no system glass, so a floor below 1 gives the material.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>

#include "kit/theme.h"

class QPainter;

struct GlassSurface {
  enum class Look { solid, glass, material };

  qreal radius = 14;
  std::optional<Theme::DynamicColor> tint;
  bool interactive = false;
  double contrastFloor = 1;
  // The desktop's "reduce transparency" wish; there is no such setting here, callers may set it.
  bool reduceTransparency = false;

  // Whether the system offers a glass effect (never on this desktop).
  static bool glassAvailable() { return false; }
  // Reduced transparency or a floor of 1 or more always give the solid look.
  Look look() const;

  // The rounded shape of the surface.
  QPainterPath shape(const QRectF& rect) const;
  // Layers behind the content.
  void paintBackground(QPainter& painter, const QRectF& rect) const;
  // The hairline border over the content.
  void paintBorder(QPainter& painter, const QRectF& rect) const;
};
