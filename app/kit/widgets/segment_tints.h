// The look of a chosen segment in the app's segmented controls (the tray menu's appearance and
// wheel style, the cockpit's grid layout): the chosen segment in the accent colour with the on-tint
// text, the others on the elevated fill with the primary text, so that the choice reads in both
// appearances. Colours are handed to the segments' palettes, which a change of appearance moves.
#pragma once

class QButtonGroup;

namespace SegmentTints {

// Call again whenever the chosen segment changes.
void paint(const QButtonGroup& group);

}  // namespace SegmentTints
