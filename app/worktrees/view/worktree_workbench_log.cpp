#include "worktrees/view/worktree_workbench_log.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "kit/debug_log.h"
#include "worktrees/view/navigator_project_picker_view.h"
#include "worktrees/view/navigator_worktree_picker_view.h"
#include "worktrees/view/worktree_empty_page.h"
#include "worktrees/view/worktree_workbench_view.h"

namespace {

// The grid header's start buttons and its way back from a full view, by the names it gives them.
constexpr const char* kGridButtons[] = {"startAgentHere", "startTendrelHere", "startShellHere", "newSession",
                                        "newAmbrel",      "newWorktree",      "newShell",       "backToGrid"};

QString screenCentreOf(const QWidget* widget) {
  if (!widget || !widget->isVisible()) return QStringLiteral("none");
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

QString pageName(WorktreeWorkbenchView::Page page) {
  switch (page) {
    case WorktreeWorkbenchView::Page::projects: return QStringLiteral("projects");
    case WorktreeWorkbenchView::Page::worktrees: return QStringLiteral("worktrees");
    case WorktreeWorkbenchView::Page::grid: return QStringLiteral("grid");
    case WorktreeWorkbenchView::Page::empty: return QStringLiteral("empty");
    case WorktreeWorkbenchView::Page::allCards: return QStringLiteral("allCards");
  }
  return {};
}

void addProjectTiles(const NavigatorProjectPickerView& picker, DebugLog::Fields& fields) {
  fields.append({QStringLiteral("add"), screenCentreOf(picker.addButton())});
  fields.append({QStringLiteral("newSession"), screenCentreOf(picker.newSessionButton())});
  fields.append({QStringLiteral("newShell"), screenCentreOf(picker.newShellButton())});
  for (const QString& id : picker.tileOrder()) {
    const QList<QLabel*> lines = picker.tileLines(id);
    if (lines.isEmpty()) continue;
    fields.append({QStringLiteral("project:") + lines.first()->text(), screenCentreOf(picker.tile(id))});
    if (lines.size() > 2) fields.append({QStringLiteral("count:") + lines.first()->text(), lines.last()->text()});
  }
}

void addWorktreeTiles(const NavigatorWorktreePickerView& picker, DebugLog::Fields& fields) {
  fields.append({QStringLiteral("new"), screenCentreOf(picker.newWorktreeButton())});
  QStringList rows;
  for (const QStringList& row : picker.tileRows()) {
    QStringList names;
    for (const QString& path : row) {
      const QString name = QFileInfo(path).fileName();
      names.append(name);
      fields.append({QStringLiteral("tile:") + name, screenCentreOf(picker.tileHead(path))});
      QStringList status;
      for (const WorkbenchTiles::StatusItem& item : picker.statusLine(path).value_or(QList<WorkbenchTiles::StatusItem>{}))
        status.append(item.text);
      fields.append({QStringLiteral("status:") + name, status.join(QLatin1Char(' '))});
    }
    rows.append(names.join(QLatin1Char(',')));
  }
  fields.append({QStringLiteral("rows"), rows.join(QLatin1Char('|'))});
}

void addEmptyPage(const WorktreeEmptyPage& page, DebugLog::Fields& fields) {
  fields.append({QStringLiteral("agent"), screenCentreOf(page.agentButton())});
  fields.append({QStringLiteral("tendrel"), screenCentreOf(page.tendrelButton())});
  fields.append({QStringLiteral("tendrelEnabled"), page.tendrelButton()->isEnabled() ? QStringLiteral("true")
                                                                                    : QStringLiteral("false")});
  fields.append({QStringLiteral("shell"), screenCentreOf(page.shellButton())});
}

// The grid header's buttons on screen and the number of cards the grid shows.
void addGrid(const QWidget& grid, DebugLog::Fields& fields) {
  for (const char* name : kGridButtons) {
    const auto* button = grid.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button && button->isVisible()) fields.append({QString::fromLatin1(name), screenCentreOf(button)});
  }
  int cards = 0;
  for (const QWidget* child : grid.findChildren<QWidget*>())
    if (qstrcmp(child->metaObject()->className(), "CockpitCardView") == 0 && child->isVisible()) ++cards;
  fields.append({QStringLiteral("cards"), QString::number(cards)});
}

}  // namespace

void WorktreeWorkbenchLog::logCentre(const WorktreeWorkbenchView& view, const QWidget* allCardsToggle) {
  if (!view.isVisible()) return;
  DebugLog::Fields fields{{QStringLiteral("page"), pageName(view.page())},
                          {QStringLiteral("allCardsToggle"), screenCentreOf(allCardsToggle)},
                          {QStringLiteral("allCardsOn"), view.allCardsShown() ? QStringLiteral("true") : QStringLiteral("false")}};
  switch (view.page()) {
    case WorktreeWorkbenchView::Page::projects: addProjectTiles(*view.projectPicker(), fields); break;
    case WorktreeWorkbenchView::Page::worktrees: addWorktreeTiles(*view.worktreePicker(), fields); break;
    case WorktreeWorkbenchView::Page::empty: addEmptyPage(*view.emptyPage(), fields); break;
    case WorktreeWorkbenchView::Page::grid:
    case WorktreeWorkbenchView::Page::allCards: addGrid(*view.grid(), fields); break;
  }
  DebugLog::event(QStringLiteral("workbench_centre"), fields);
}
