// What a lasting alert is about; written to the feed file as its raw value.
#pragma once

#include "kit/raw_value_table.h"

enum class AlertKind { sessionFinished, windowOpened, fileConflict };

namespace AlertKinds {

inline constexpr RawValueTable<AlertKind, 3> kRaw{{{
    {AlertKind::sessionFinished, "sessionFinished"},
    {AlertKind::windowOpened, "windowOpened"},
    {AlertKind::fileConflict, "fileConflict"},
}}};

}  // namespace AlertKinds
