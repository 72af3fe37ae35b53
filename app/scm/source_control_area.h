// The four sections of the source-control list, in their order.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class SourceControlArea { conflicts, staged, changes, untracked };

namespace SourceControlAreas {

inline constexpr std::array<SourceControlArea, 4> all{SourceControlArea::conflicts, SourceControlArea::staged,
                                                      SourceControlArea::changes, SourceControlArea::untracked};

QString rawValue(SourceControlArea area);
std::optional<SourceControlArea> fromRawValue(const QString& raw);

}  // namespace SourceControlAreas
