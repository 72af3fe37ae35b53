#include "teams/view/teams_sidebar_log.h"

#include <QAbstractButton>

#include "teams/view/group_sidebar.h"
#include "teams/view/teams_list_view.h"

namespace {

QString centreOn(const QWidget& widget, const QRect& rect) {
  const QPoint at = widget.mapToGlobal(rect.center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

QString filterText(const GroupFilter& filter) {
  switch (filter.kind()) {
    case GroupFilter::Kind::all: return QStringLiteral("all");
    case GroupFilter::Kind::ungrouped: return QStringLiteral("ungrouped");
    case GroupFilter::Kind::group: return QStringLiteral("group:") + filter.groupId();
  }
  return {};
}

}  // namespace

DebugLog::Fields TeamsSidebarLog::fields(const GroupSidebar& sidebar) {
  DebugLog::Fields fields{{QStringLiteral("width"), QString::number(sidebar.width())},
                          {QStringLiteral("filter"), filterText(sidebar.filter())},
                          {QStringLiteral("plus"), centreOn(*sidebar.newTeamButton(), sidebar.newTeamButton()->rect())},
                          {QStringLiteral("collapse"), centreOn(*sidebar.collapseButton(), sidebar.collapseButton()->rect())},
                          {QStringLiteral("handle"), centreOn(*sidebar.resizeHandle(), sidebar.resizeHandle()->rect())}};
  const TeamsListView& list = *sidebar.list();
  for (int i = 0; i < list.lines().size(); ++i) {
    const TeamsLine& line = list.lines()[i];
    const QRect rect = list.lineRect(i);
    const QPoint at = list.mapToGlobal(rect.center());
    fields.append({line.key, QStringLiteral("%1,%2,%3,%4,%5")
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(line.count)
                                 .arg(line.selected ? 1 : 0)
                                 .arg(line.text)});
  }
  return fields;
}

void TeamsSidebarLog::write(const GroupSidebar& sidebar) {
  if (!sidebar.isVisible()) return;
  DebugLog::Fields now = fields(sidebar);
  if (now == last_) return;
  last_ = std::move(now);
  DebugLog::event(QStringLiteral("teams_sidebar"), last_);
}
