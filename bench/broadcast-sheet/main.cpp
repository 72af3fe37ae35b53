// Times what one keystroke in the broadcast sheet's search field recomputes from the rows: the
// visible rows after the search and the filters, and their project and folder sections, over 500
// rows in 20 projects and 60 folders. The rows are made here (500 running cards would need 500
// shells); building them from the store and laying out the row widgets are not in the figure.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cockpit/cockpit_store.h"
#include "cockpit/walkie_talkie_model.h"
#include "groups/work_group_store.h"
#include "worktrees/workspace_store.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CockpitStore store;
  WorkspaceStore workspace(QDir::home().filePath("workspaces.json"));
  WorkGroupStore groups(QDir::home().filePath("groups"));
  WalkieTalkieModel model(store, workspace, groups);
  QList<WalkieRow> rows;
  for (int index = 0; index < 500; ++index) {
    WalkieRow row;
    row.id = QUuid::createUuid();
    const int project = index % 20;
    const int folder = index % 60;
    row.title = QStringLiteral("session %1 %2").arg(QChar(u'a' + index % 26)).arg(index);
    row.projectId = QStringLiteral("P%1").arg(project);
    row.projectName = QStringLiteral("project-%1").arg(project);
    row.workspacePath = QStringLiteral("/src/project-%1/folder-%2").arg(project).arg(folder);
    row.workspaceName = QStringLiteral("folder-%1").arg(folder);
    rows.append(row);
  }
  const QStringList typed = {"s", "se", "ses", "sess", "sessi", "sessio", "session", "session ", "session a", "session"};
  std::vector<double> ms;
  qsizetype sink = 0;
  for (int round = 0; round < 100; ++round) {
    for (const QString& query : typed) {
      model.query = query;
      QElapsedTimer timer;
      timer.start();
      const QList<WalkieRow> visible = model.visibleRows(rows);
      const QList<WalkieProjectSection> sections = model.groupedSections(visible);
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
      sink += sections.size();
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("keystroke (visibleRows + groupedSections, 500 rows): median %.3f ms, p99 %.3f ms, max %.3f ms (%zu samples, %lld sections)\n",
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), ms.size(), static_cast<long long>(sink));
  return 0;
}
