#include "navigation/view/panes/team_row_drop_filter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

TeamRowDropFilter::TeamRowDropFilter(QWidget* row) : QObject(row) {
  row->setAcceptDrops(true);
  row->installEventFilter(this);
}

QStringList TeamRowDropFilter::items(const QString& text) {
  QStringList items;
  for (const QString& line : text.split(u'\n')) {
    const QString item = line.trimmed();
    if (!item.isEmpty()) items.append(item);
  }
  return items;
}

bool TeamRowDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      if (!enter->mimeData()->hasText()) return false;
      enter->acceptProposedAction();
      if (onTargeted) onTargeted(true);
      return true;
    }
    case QEvent::DragMove:
      static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
      return true;
    case QEvent::DragLeave:
      if (onTargeted) onTargeted(false);
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (onTargeted) onTargeted(false);
      const bool taken = onDrop && onDrop(items(drop->mimeData()->text()));
      if (taken) drop->acceptProposedAction(); else drop->ignore();
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
