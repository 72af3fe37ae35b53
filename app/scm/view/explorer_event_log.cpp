#include "scm/view/explorer_event_log.h"

#include <QAbstractButton>

#include "kit/debug_log.h"
#include "kit/text/native_name.h"
#include "scm/explorer_rows.h"
#include "scm/file_tree_loader.h"
#include "scm/view/file_tree_view.h"
#include "scm/view/project_explorer_view.h"

namespace ExplorerEventLog {

namespace {

QString explorerCentre(const QWidget* widget, const QPoint& local) {
  const QPoint at = widget->mapToGlobal(local);
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

}  // namespace

void panel(const ProjectExplorerView& view) {
  if (!view.isVisible()) return;
  DebugLog::Fields fields;
  const FileTreeView* tree = view.tree();
  const ExplorerRows* rows = view.rows();
  const QRect shown = tree->viewport()->rect();
  for (int i = 0; i < rows->rowCount(); ++i) {
    const QRect rect = tree->rowRect(i);
    if (!rect.isValid() || !shown.intersects(rect)) continue;
    const ExplorerRow& row = rows->row(i);
    const QString at = explorerCentre(tree->viewport(), rect.center());
    if (row.kind == ExplorerRow::Kind::section) {
      fields.append({QStringLiteral("section:") + row.node.displayName,
                     at + (row.expanded ? QStringLiteral("|open|") : QStringLiteral("|closed|")) +
                         (row.node.isPrimary ? QStringLiteral("primary|") : QStringLiteral("other|")) +
                         QString::number(rows->dirtyCount(row))});
      continue;
    }
    const QString relative = FileTreeLoader::relativePath(row.entry.path, row.worktreeRoot).value_or(row.entry.path);
    const std::optional<QChar> letter = rows->badge(row);
    fields.append({QStringLiteral("entry:") + NativeName::display(relative),
                   at + u'|' + (letter ? QString(*letter) : QStringLiteral("-"))});
  }
  for (const char* route : {"explorer", "sourceControl"}) {
    const auto* button = view.window()->findChild<QAbstractButton*>(QStringLiteral("rightPanelRoute.") + QLatin1String(route));
    fields.append({QStringLiteral("route:") + QLatin1String(route),
                   button && button->isVisible() ? explorerCentre(button, button->rect().center()) : QStringLiteral("none")});
  }
  DebugLog::event(QStringLiteral("explorer_panel"), fields);
}

}  // namespace ExplorerEventLog
