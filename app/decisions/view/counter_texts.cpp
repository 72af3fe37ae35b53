#include "decisions/view/counter_texts.h"

#include "kit/localization_manager.h"

namespace CounterTexts {

QString plusCount(qint64 n) { return localizedFormat(QStringLiteral("+%lld"), {QString::number(n)}); }

QString seconds(qint64 n) { return localizedFormat(QStringLiteral("%llds"), {QString::number(n)}); }

qint64 elapsedSeconds(const QDateTime& received, const QDateTime& now) {
  if (!received.isValid()) return 0;
  return qMax<qint64>(0, received.msecsTo(now) / 1000);
}

}  // namespace CounterTexts
