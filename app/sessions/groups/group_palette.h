// The ten colours of work groups and vaults, in the order new ones take them.
#pragma once

#include <QStringList>

namespace GroupPalette {

// Six hexadecimal digits each, without "#".
const QStringList& swatches();

}  // namespace GroupPalette
