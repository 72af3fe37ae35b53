// The channels sheet's status line: the state of the agent vendor's usage window, read from the
// usage store's status and the window watch's known reset time. Pure; main thread (it reads the
// interface texts).
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "usage/provider_usage.h"

namespace MegaphoneStatusText {

QString of(const ProviderUsage::Status& status, const std::optional<QDateTime>& resetAt);

}  // namespace MegaphoneStatusText
