// The orientation of an edge-docked panel's spine: upright (the body opens left or right) or
// flat (it opens up or down). Persisted as its raw value; reading anything but "horizontal"
// exactly gives `vertical`, the default.
#pragma once

#include <QJsonValue>

#include "kit/raw_value_table.h"

enum class MonitorOrientation { vertical, horizontal };

namespace MonitorOrientations {

inline constexpr RawValueTable<MonitorOrientation, 2> kRaw{{{
    {MonitorOrientation::vertical, "vertical"},
    {MonitorOrientation::horizontal, "horizontal"},
}}};

// The stored value read leniently: a missing value, another word or another type is `vertical`.
inline MonitorOrientation read(const QJsonValue& stored) {
  return stored.isString() ? kRaw.find(QStringView(stored.toString())).value_or(MonitorOrientation::vertical)
                           : MonitorOrientation::vertical;
}

}  // namespace MonitorOrientations
