// A work group as a report shows it. Identified by `id`; equality and hashing use all three
// fields, an absent colour included.
#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

struct GroupTag {
  QString id;
  QString name;
  std::optional<QString> colorHex;  // RRGGBB, as the work-group store keeps it

  bool operator==(const GroupTag&) const = default;
};

inline size_t qHash(const GroupTag& tag, size_t seed = 0) {
  return qHashMulti(seed, tag.id, tag.name, tag.colorHex.has_value(), tag.colorHex.value_or(QString()));
}
