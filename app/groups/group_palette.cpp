#include "groups/group_palette.h"

namespace GroupPalette {

const QStringList& swatches() {
  static const QStringList colours{
      QStringLiteral("D9A441"), QStringLiteral("8FA65A"), QStringLiteral("4F9E63"), QStringLiteral("5FA6A0"),
      QStringLiteral("6C8FC7"), QStringLiteral("7A6FC0"), QStringLiteral("A87CC0"), QStringLiteral("C46FB8"),
      QStringLiteral("D07A9B"), QStringLiteral("8C8378")};
  return colours;
}

const std::vector<std::pair<QString, QString>>& retired() {
  static const std::vector<std::pair<QString, QString>> map{{QStringLiteral("E08C6B"), QStringLiteral("D9A441")}};
  return map;
}

}  // namespace GroupPalette
