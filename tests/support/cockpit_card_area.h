#pragma once

// Test clients' cockpit window sized by its card area (the workbench's centre), the side columns
// beside it: the tests size and place the cards, not the columns.
#include <cmath>
#include <optional>

#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window_view.h"
#include "navigation/model/workbench_column_fit.h"
#include "navigation/view/workbench/right_panel_shell.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "worktrees/view/worktree_workbench_view.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace cockpittest {

// The window width whose card area is `cardArea` wide, the side columns at their stored widths.
inline int windowWidthFor(CockpitOverlayController& controller, int cardArea) {
  const WorkbenchShellView* shell = controller.windowView()->workbench();
  const double right = shell->rightPanelOpen() ? shell->rightPanelWidth() : RightPanelShell::railWidth;
  return cardArea + int(std::lround(shell->navigatorWidth() + right)) + 2 * WorkbenchColumnFit::divider;
}

// Showing restores the store, which selects the first card's folder in the workspace, and the
// centre then shows only that folder's cards; with nothing selected it shows the project picker.
// The tests want every card in the grid: the all-cards page, as its toolbar toggle opens it.
inline void showEveryCard(CockpitOverlayController& controller) {
  controller.store().userStores().workspaces.selectWorktree(std::nullopt, std::nullopt);
  controller.windowView()->workbenchCentre()->setAllCardsShown(true);
}

}  // namespace cockpittest
