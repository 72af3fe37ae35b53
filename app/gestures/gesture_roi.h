// The one target rectangle of the camera picture where a hand counts. It lives in the unit square
// as the HUD shows the picture: origin at the top left, y down, mirrored left to right, so a
// detector point (x, y) lies at (1 - x, 1 - y). Persisted in QSettings as four shortest-form
// decimals "x,y,width,height"; every value written or loaded is clamped to sides of 0.4 to 0.7
// inside the unit square, except the default, which is used as it is until the first edit.
//
// Read on every processed frame by the hand engine's worker thread and on the main thread by the
// runtime and the HUD; written on the main thread when a drag of the target overlay ends.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace GestureROI {

enum class Handle { topLeft, topRight, bottomLeft, bottomRight, body };

inline const QString kSettingsKey = QStringLiteral("gestureROI.targetRect.v1");
inline constexpr double minimumSide = 0.4;
inline constexpr double maximumSide = 0.7;
inline const QRectF defaultRect{0.31, 0.1, 0.38, 0.42};

// The current rectangle, read from QSettings on first use.
QRectF targetRect();
// Clamps, stores, then writes the stored form to QSettings.
void setTargetRect(const QRectF& rect);
// Reads the stored value again, as the next launch would.
void reload();

// The rectangle after dragging `handle` of `anchor` by `translation` (in unit-square units). Pure.
QRectF apply(Handle handle, QSizeF translation, const QRectF& anchor);

// The limits above applied to a rectangle.
QRectF clamp(const QRectF& rect);
// The stored text of a rectangle, and the rectangle a stored text loads as (the default unless it
// holds exactly four finite numbers).
QString storedForm(const QRectF& rect);
QRectF fromStored(const QString& text);

// Whether a detector point lies in the rectangle once mirrored into its space.
bool containsDetectorPoint(const QRectF& rect, QPointF point);

}  // namespace GestureROI
