// The measures the prompt's rows share (numbered options, thumbs, review answers): corner radius,
// padding and gaps, and the font of a row's trailing hint.
#pragma once

#include <QFont>

namespace RowMetrics {

inline constexpr qreal kRadius = 8;
inline constexpr qreal kPadX = 12;
inline constexpr qreal kPadY = 8;
inline constexpr qreal kGap = 12;

QFont hintFont();

}  // namespace RowMetrics
