#include "keepawake/power_supply_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PowerSupplyFolder {
namespace {

// The first line of a small attribute file; empty when it cannot be read. Attributes are a few
// bytes, so the read is bounded.
QString supplyAttribute(const QString& supply, const char* name) {
  QFile file(supply + QLatin1Char('/') + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.read(64)).section(QLatin1Char('\n'), 0, 0).trimmed();
}

}  // namespace

bool readIsOnAC(const QString& root) {
  const QFileInfo info(root);
  if (!info.isDir() || !info.isReadable()) return false;
  QDir dir(root);
  if (!dir.exists()) return false;
  bool anyBattery = false;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    const QString supply = dir.filePath(name);
    const QString type = supplyAttribute(supply, "type");
    if (type == QLatin1String("Mains") && supplyAttribute(supply, "online") == QLatin1String("1")) return true;
    if (type == QLatin1String("Battery")) anyBattery = true;
  }
  return !anyBattery;
}

}  // namespace PowerSupplyFolder
