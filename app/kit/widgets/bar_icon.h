// The small icons of the card bars and of the menus that name a brand (a gateway, a vault's
// provider): a brand's own image fitted into a square box, or, where the app has no image of that
// name, a tinted symbol in its place.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace BarIcon {

// The weight of the bar icons' symbols.
inline constexpr QFont::Weight weight = QFont::Medium;
// The share of its box a fallback symbol's font takes, and the scale it is drawn at about its
// centre.
inline constexpr qreal fallbackFontShare = 0.9;
inline constexpr qreal fallbackScale = 0.76;
inline constexpr qreal dimmedOpacity = 0.45;

// A copy of `image` scaled by the smaller of box / width and box / height, its aspect ratio kept;
// the image itself when its width or height is not positive.
QImage ajustada(const QImage& image, qreal box);

// Draws the brand icon framed by the square `frame`: the image resource ":/images/<asset>.png"
// fitted and centred, at 0.45 opacity when `dimmed`; without that image the symbol `fallback` in
// `color`, never dimmed.
void paintBrand(QPainter& painter, const QRectF& frame, const QString& asset, const QString& fallback,
                const QColor& color, bool dimmed);
// The same as a `box` x `box` point pixmap at `devicePixelRatio` (for menu items and labels).
QPixmap brand(const QString& asset, const QString& fallback, const QColor& color, qreal box, bool dimmed,
              qreal devicePixelRatio = 1);

}  // namespace BarIcon
