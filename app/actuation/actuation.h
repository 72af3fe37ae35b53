// Synthetic input into other applications, over the one actuation layer shell/app_hooks.cpp
// installs: left clicks at a point and the application-switch chord. Points are Qt's global
// logical coordinates; they become root pixels with the device pixel ratio of the screen that
// holds them, about that screen's origin, one rule for warps and clicks. Main thread only.
#pragma once

#include <QPoint>
#include <QPointF>

class ActuationLayer;

namespace Actuation {

// The layer everything here posts through (none: nothing is posted).
void setLayer(ActuationLayer* layer);
ActuationLayer* layer();

QPoint rootPixel(const QPointF& logical);
QPointF logicalPoint(const QPoint& rootPixel);

// Whether synthetic input reaches other applications now.
bool isTrusted();
// Warps the pointer there, then presses and releases the left button.
void leftClick(const QPointF& at);
void warp(const QPointF& at);
// The next application (`previous` false) or the previous one.
void appSwitch(bool previous);

}  // namespace Actuation
