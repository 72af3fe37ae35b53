#include "fleet/view/diagnostics/fleet_rows_log.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "kit/debug_log.h"

FleetRowsLog::FleetRowsLog(QWidget* list, std::function<QList<Row>()> rows)
    : QObject(list), list_(list), rows_(std::move(rows)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &FleetRowsLog::log);
  list->installEventFilter(this);
}

void FleetRowsLog::watch(QWidget* row) {
  row->installEventFilter(this);
  schedule();
}

bool FleetRowsLog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      schedule();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void FleetRowsLog::schedule() {
  // The list joins its panel after it is made, and a drag moves the panel, not the list.
  if (QWidget* window = list_->window(); window != list_ && window != window_) {
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    window->installEventFilter(this);
  }
  settle_->start();
}

void FleetRowsLog::refresh() {
  if (!settle_->isActive()) schedule();
}

void FleetRowsLog::log() {
  DebugLog::Fields fields;
  int shown = 0;
  for (const Row& row : rows_()) {
    if (!row.view || !row.view->isVisible()) continue;
    const QRect frame(row.view->mapToGlobal(QPoint(0, 0)), row.view->size());
    const QString key = QStringLiteral("card%1").arg(shown++);
    fields.append({key, QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())});
    // The name as the row shows it, as a value only (outside text).
    fields.append({key + QStringLiteral("-title"), row.title});
    fields.append({key + QStringLiteral("-floated"), row.floated ? QStringLiteral("true") : QStringLiteral("false")});
  }
  fields.prepend({QStringLiteral("rows"), QString::number(shown)});
  const QString line = DebugLog::formatFields(QStringLiteral("fleet_rows"), fields);
  if (line == logged_) return;
  logged_ = line;
  DebugLog::event(QStringLiteral("fleet_rows"), fields);
}
