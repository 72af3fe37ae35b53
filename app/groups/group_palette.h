// The ten colours of work groups and vaults, in the order new ones take them, and the colours no
// longer offered with their replacement.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace GroupPalette {

// Six hexadecimal digits each, without "#".
const QStringList& swatches();
// Retired colour -> replacement.
const std::vector<std::pair<QString, QString>>& retired();

}  // namespace GroupPalette
