// The usage views' number forms ("12.3k", "$1.50"), which the supervisor's texts share without
// depending on the usage folder: the composition root installs them; until then plain numbers.
#pragma once

#include <QString>
#include <functional>

namespace TendrelUsageFormat {

void install(std::function<QString(qint64)> tokens, std::function<QString(double)> cost);
QString tokens(qint64 count);
QString cost(double dollars);

}  // namespace TendrelUsageFormat
