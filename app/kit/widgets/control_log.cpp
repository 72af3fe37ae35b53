#include "kit/widgets/control_log.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "kit/debug_log.h"

namespace ControlLog {

QString centre(const QWidget* widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

void whenLaidOut(QWidget* window, const QString& event, const QList<std::pair<QString, QWidget*>>& controls,
                 const QList<std::pair<QString, QString>>& extra) {
  QList<std::pair<QString, QPointer<QWidget>>> held;
  for (const auto& [name, widget] : controls) held.append({name, widget});
  QTimer::singleShot(0, window, [window, event, held, extra] {
    DebugLog::Fields fields{{QStringLiteral("size"), QStringLiteral("%1x%2").arg(window->width()).arg(window->height())}};
    for (const auto& [name, widget] : held)
      if (widget) fields.append({name, centre(widget)});
    for (const auto& [name, value] : extra) fields.append({name, value});
    DebugLog::event(event, fields);
  });
}

}  // namespace ControlLog
