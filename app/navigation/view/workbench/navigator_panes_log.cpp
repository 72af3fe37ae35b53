#include "navigation/view/workbench/navigator_panes_log.h"

#include <QHash>
#include <QPair>
#include <QString>

#include "kit/debug_log.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"

namespace {

using PaneFields = QList<QPair<QString, QString>>;

QString paneScreenRect(const QWidget& widget, const QRect& local) {
  const QPoint at = widget.mapToGlobal(local.topLeft());
  return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(local.width()).arg(local.height());
}

QString paneScreenCentre(const QWidget& widget, const QRect& local) {
  const QPoint at = widget.mapToGlobal(local.center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

QString paneRowKey(NavigatorRowKind kind) {
  switch (kind) {
    case NavigatorRowKind::favoriteItem: return QStringLiteral("fav");
    case NavigatorRowKind::team: return QStringLiteral("team");
    case NavigatorRowKind::teamMember: return QStringLiteral("member");
    default: return QStringLiteral("row");
  }
}

// "<kind><n>" the row, "-title" its title, "-live" for a member, "-<action id prefix>" and
// "-menu" the rail buttons' centres.
void appendPaneRow(PaneFields& fields, const NavigatorRowView& view, const NavigatorRow& row, int index) {
  const QString key = paneRowKey(row.kind) + QString::number(index);
  fields.append({key, paneScreenRect(view, view.rect())});
  fields.append({key + QStringLiteral("-title"), row.title});
  if (row.kind == NavigatorRowKind::teamMember)
    fields.append({key + QStringLiteral("-live"), row.memberIsLive ? QStringLiteral("1") : QStringLiteral("0")});
  const auto& actions = view.chrome().actions;
  for (size_t i = 0; i < actions.size(); ++i)
    fields.append({key + QStringLiteral("-") + actions[i].id.section(QLatin1Char(':'), 0, 0),
                   paneScreenCentre(view, view.railButtonRect(i))});
  if (view.chrome().showsMenu)
    fields.append({key + QStringLiteral("-menu"), paneScreenCentre(view, view.railButtonRect(actions.size()))});
}

// Rows are numbered per kind in pane order, shown or not, so that a number names the same row
// while the pane scrolls.
void appendPaneRows(PaneFields& fields, const NavigatorPane& pane, const QList<NavigatorRow>& rows) {
  QHash<int, int> counts;
  for (const NavigatorRow& row : rows) {
    const int n = counts[int(row.kind)]++;
    auto* view = qobject_cast<NavigatorRowView*>(pane.row(row.id));
    if (view && view->isVisible()) appendPaneRow(fields, *view, row, n);
  }
}

}  // namespace

namespace NavigatorPanesLog {

void logPanes(const NavigatorPane& favorites, const QList<NavigatorRow>& favoriteRows, const NavigatorPane& teams,
              const QList<NavigatorRow>& teamRows, const QWidget* addTeam, const QWidget* newTeam) {
  PaneFields fields;
  appendPaneRows(fields, favorites, favoriteRows);
  appendPaneRows(fields, teams, teamRows);
  // The pane's "+" shows only under the pointer: where it shows, once its header does.
  const QWidget* addHeader = addTeam ? addTeam->parentWidget() : nullptr;
  if (addHeader && addHeader->isVisible())
    fields.append({QStringLiteral("teams-add"), paneScreenCentre(*addTeam, addTeam->rect())});
  if (newTeam && newTeam->isVisible()) fields.append({QStringLiteral("teams-new"), paneScreenCentre(*newTeam, newTeam->rect())});
  DebugLog::event(QStringLiteral("navigator_panes"), fields);
}

}  // namespace NavigatorPanesLog
