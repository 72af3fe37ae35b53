// What a cockpit session is doing, as the activity log records it ("ph"): working, waiting for
// the human (handoff), or nothing tells (unknown). The raw words equal the names.
#pragma once

#include <QtGlobal>

#include "kit/raw_value_table.h"

enum class ActivityPhase : quint8 { working, handoff, unknown };

namespace ActivityPhases {

inline constexpr RawValueTable<ActivityPhase, 3> kRaw{{{
    {ActivityPhase::working, "working"},
    {ActivityPhase::handoff, "handoff"},
    {ActivityPhase::unknown, "unknown"},
}}};

}  // namespace ActivityPhases
