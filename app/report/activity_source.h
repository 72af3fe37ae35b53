// What a recorded phase was judged from ("src"). The recorder never writes `gone`; readers
// accept it. The raw words equal the names.
#pragma once

#include <QtGlobal>

#include "kit/raw_value_table.h"

enum class ActivitySource : quint8 { tempo, status, stop, decision, gone };

namespace ActivitySources {

inline constexpr RawValueTable<ActivitySource, 5> kRaw{{{
    {ActivitySource::tempo, "tempo"},
    {ActivitySource::status, "status"},
    {ActivitySource::stop, "stop"},
    {ActivitySource::decision, "decision"},
    {ActivitySource::gone, "gone"},
}}};

}  // namespace ActivitySources
