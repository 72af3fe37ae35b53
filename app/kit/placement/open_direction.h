// The side toward which a docked panel's body opens from its spine.
#pragma once

#include "kit/raw_value_table.h"

enum class OpenDirection { left, right, up, down };

namespace OpenDirections {

inline constexpr RawValueTable<OpenDirection, 4> kRaw{{{
    {OpenDirection::left, "left"},
    {OpenDirection::right, "right"},
    {OpenDirection::up, "up"},
    {OpenDirection::down, "down"},
}}};

}  // namespace OpenDirections
