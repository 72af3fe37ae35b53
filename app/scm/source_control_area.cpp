#include "scm/source_control_area.h"

namespace SourceControlAreas {

QString rawValue(SourceControlArea area) {
  switch (area) {
    case SourceControlArea::conflicts: return QStringLiteral("conflicts");
    case SourceControlArea::staged: return QStringLiteral("staged");
    case SourceControlArea::changes: return QStringLiteral("changes");
    case SourceControlArea::untracked: return QStringLiteral("untracked");
  }
  return {};
}

std::optional<SourceControlArea> fromRawValue(const QString& raw) {
  for (SourceControlArea area : all)
    if (rawValue(area) == raw) return area;
  return std::nullopt;
}

}  // namespace SourceControlAreas
