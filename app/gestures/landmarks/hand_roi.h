// Where the landmark model looks: the rotated square crop around a hand. From a palm, the square
// runs from the wrist (key point 0) towards the middle finger's base (key point 2), scaled 2.6
// and shifted by half its height towards the fingers; from the last landmarks while tracking, the
// box of the palm and finger-base joints rotated the same way, scaled 2.0 and shifted by 0.1.
#pragma once

#include <QSize>
#include <array>

#include "gestures/landmarks/hand_rect.h"
#include "gestures/landmarks/palm_decoder.h"

namespace HandRoi {

inline constexpr double palmScale = 2.6;
inline constexpr double palmShiftY = -0.5;
inline constexpr double trackingScale = 2.0;
inline constexpr double trackingShiftY = -0.1;

// Landmarks normalised to the frame, y down, in the seam's joint order.
using FrameLandmarks = std::array<QPointF, 21>;

// A palm whose box and key points are normalised to the frame.
HandRect fromPalm(const PalmDetection& palm, QSize frame);
HandRect fromLandmarks(const FrameLandmarks& landmarks, QSize frame);

// The square region the palm model sees of a frame: the whole frame, centred, padded to a square.
HandRect letterbox(QSize frame);
// A palm found in an unrotated crop's normalised space (the letterbox) mapped to the frame's.
PalmDetection toFrame(const PalmDetection& palm, const HandRect& crop);

// The angle that turns the line from `from` to `to` (in pixels, y down) upright.
double uprightRotation(QPointF from, QPointF to);
double normalizedRadians(double angle);
// Shifts by (shiftX × width, shiftY × height) along the rectangle's own axes, makes it square
// on its long side in pixels, and scales it.
HandRect transformed(HandRect rect, QSize frame, double scale, double shiftX, double shiftY);

}  // namespace HandRoi
