#include "shell/actions/captured_region_log.h"

#include <QStringList>

#include "kit/debug_log.h"

namespace CapturedRegionLog {

QString samples(const QImage& image) {
  if (image.isNull()) return {};
  QStringList colours;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int x = static_cast<int>((column + 0.5) * image.width() / kColumns);
      const int y = static_cast<int>((row + 0.5) * image.height() / kRows);
      colours.append(QStringLiteral("%1").arg(image.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0')));
    }
  return colours.join(QLatin1Char(','));
}

void log(const QRectF& region, const QImage& image) {
  const QRect at = region.toAlignedRect();
  DebugLog::event(QStringLiteral("float_region_captured"),
                  {{QStringLiteral("rect"), QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())},
                   {QStringLiteral("size"), QStringLiteral("%1x%2").arg(image.width()).arg(image.height())},
                   {QStringLiteral("grid"), QStringLiteral("%1x%2").arg(kColumns).arg(kRows)},
                   {QStringLiteral("samples"), samples(image)}});
}

}  // namespace CapturedRegionLog
