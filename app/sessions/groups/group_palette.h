// The ten group colours (also offered for env vaults), and colours no longer offered with their
// replacement.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace GroupPalette {

inline const QStringList& swatches() {
  static const QStringList list{"D9A441", "8FA65A", "4F9E63", "5FA6A0", "6C8FC7",
                                "7A6FC0", "A87CC0", "C46FB8", "D07A9B", "8C8378"};
  return list;
}

// Retired colour -> replacement.
inline const std::vector<std::pair<QString, QString>>& retired() {
  static const std::vector<std::pair<QString, QString>> map{{"E08C6B", "D9A441"}};
  return map;
}

}  // namespace GroupPalette
