// The edge, across the opening axis, at which a docked panel's body is flush with its spine: top
// or bottom for an upright spine, left or right for a flat one.
#pragma once

#include "kit/raw_value_table.h"

enum class CrossAnchor { top, bottom, left, right };

namespace CrossAnchors {

inline constexpr RawValueTable<CrossAnchor, 4> kRaw{{{
    {CrossAnchor::top, "top"},
    {CrossAnchor::bottom, "bottom"},
    {CrossAnchor::left, "left"},
    {CrossAnchor::right, "right"},
}}};

}  // namespace CrossAnchors
