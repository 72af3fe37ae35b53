#include "navigation/view/menus/navigator_menus.h"

#include <QMenu>

#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_flows.h"
#include "navigation/view/menus/navigator_menu_filler.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

NavigatorMenus::NavigatorMenus(NavigatorMenuContext context, NavigatorRowMenus::RowTools rows,
                               QSet<QString>& expandedTeams, QObject* parent)
    : QObject(parent), context_(context), flows_(std::make_unique<NavigatorFlows>(context)),
      dialogs_(std::make_unique<NavigatorDialogs>(context)),
      rowMenus_(std::make_unique<NavigatorRowMenus>(context, *flows_, *dialogs_, std::move(rows))) {
  rowMenus_->onTeamChosen = [&expandedTeams](const QString& teamId) { expandedTeams.insert(teamId); };
}

NavigatorMenus::~NavigatorMenus() = default;

NavigatorMenuBuilder NavigatorMenus::menuFor(const NavigatorRow& row) {
  NavigatorRowMenus* menus = rowMenus_.get();
  return [menus, row](QMenu& menu) { NavigatorMenuFiller::fill(menu, menus->entries(row)); };
}

void NavigatorMenus::addWorktree(const QString& projectId) {
  if (!context_.cockpit.stores) return;
  if (const std::optional<AppWorkspace> active = context_.cockpit.stores->workspaces.active())
    for (const WorkspaceProject& project : active->projects)
      if (project.id == projectId) return flows_->promptNewWorktree(project, std::nullopt);
}
