// The dashboard's weekly projection: the vendor's weekly reading projected over the history's
// days at this moment, or none while the reading lacks a percent or a reset time. Main thread
// (it reads the store).
#pragma once

#include <optional>

#include "usage/usage_projection.h"

class UsageStore;

namespace UsageWeeklyProjection {

std::optional<UsageProjection> of(const UsageStore& usage);

}  // namespace UsageWeeklyProjection
