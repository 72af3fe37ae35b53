#include "groups/edit_regions.h"

#include <algorithm>

#include "kit/text/graphemes.h"

namespace EditRegions {

std::vector<qsizetype> quebrasDeLinha(const QString& text) {
  std::vector<qsizetype> breaks;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) breaks.push_back(i);
  return breaks;
}

QList<EditRegion> locate(const QStringList& inserted, const QString& content) {
  QList<EditRegion> regions;
  regions.reserve(inserted.size());
  if (content.isEmpty()) {
    regions.fill(EditRegion::unknown(), inserted.size());
    return regions;
  }
  const std::vector<qsizetype> breaks = quebrasDeLinha(content);
  const auto lineOf = [&breaks](qsizetype offset) {
    return 1 + qint64(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
  };
  for (const QString& text : inserted) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kMinCharacters || Graphemes::count(trimmed) < kMinCharacters) {
      regions.append(EditRegion::unknown());
      continue;
    }
    const qsizetype start = content.indexOf(trimmed);
    if (start < 0) {
      regions.append(EditRegion::unknown());
      continue;
    }
    regions.append({lineOf(start), lineOf(start + trimmed.size())});
  }
  return regions;
}

}  // namespace EditRegions
