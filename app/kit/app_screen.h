// The screen every overlay is shown on: the one the user chose ("overlayDisplayID"), else the one
// holding the decision prompt's saved anchor ("promptOverlay.anchor.v1"), else the first screen.
// Main thread only; reads the app's QSettings.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

class QScreen;

namespace AppScreen {

// One screen as placement sees it, in Qt coordinates.
struct ScreenFrames {
  QRectF frame;
  QRectF visible;
};

inline const QString kDisplayKey = QStringLiteral("overlayDisplayID");
inline const QString kPromptAnchorKey = QStringLiteral("promptOverlay.anchor.v1");

// A stable number for a screen, derived from its name (never 0, which means "no choice").
std::uint32_t displayID(const QScreen* screen);
// The chosen screen when it is connected.
QScreen* preferredScreen();
// "x,y" with empty pieces dropped and unparsable ones skipped: exactly two numbers give the point.
std::optional<QPointF> parseAnchor(const QString& text);
// The saved anchor of the decision prompt (bottom centre), in bottom-left coordinates.
std::optional<QPointF> promptAnchor();
// The first screen whose full frame holds the point (Qt coordinates), if any.
QScreen* screenContaining(const QPointF& qtPoint);
// The screen for overlays; null only when there is no screen at all.
QScreen* current();
// Every screen's frames in the system's order, and which of them is the overlay screen.
QList<ScreenFrames> allFrames(std::optional<qsizetype>* overlayIndex);
// The overlay screen's frames (null when the index is out of range), and the first screen whose
// frame holds the point, else the overlay screen: how placements pick the screen an anchor sits on.
const ScreenFrames* overlayFrames(const QList<ScreenFrames>& screens, std::optional<qsizetype> overlayIndex);
const ScreenFrames* framesHolding(const QPointF& qtPoint, const QList<ScreenFrames>& screens,
                                  const ScreenFrames* fallback);
// "<name> — <width>×<height>" of the screen's frame, each truncated.
QString label(const QScreen* screen);

}  // namespace AppScreen
