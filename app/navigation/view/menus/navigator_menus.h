// The repositories pane's menus with everything behind them: the flows, the dialogs and sheets,
// and the row menus, handed to the pane's rows as their context menu and menu button, plus the
// project header's new-worktree button. Owned by the navigator sidebar, which is every task's
// context and whose window hosts the sheets. Main thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <memory>

#include "navigation/model/navigator_row.h"
#include "navigation/view/menus/navigator_menu_context.h"
#include "navigation/view/menus/navigator_row_menus.h"
#include "navigation/view/navigator_row_menu.h"

class NavigatorDialogs;
class NavigatorFlows;

class NavigatorMenus : public QObject {
  Q_OBJECT
 public:
  // `expandedTeams` is the sidebar's set of open teams; a move into a team opens it.
  NavigatorMenus(NavigatorMenuContext context, NavigatorRowMenus::RowTools rows, QSet<QString>& expandedTeams,
                 QObject* parent = nullptr);

  // What a row's context menu and menu button show, built at each opening.
  NavigatorMenuBuilder menuFor(const NavigatorRow& row);
  // The project header's "+": a new worktree of the project of the active workspace with that id.
  void addWorktree(const QString& projectId);
  ~NavigatorMenus() override;

  NavigatorFlows& flows() { return *flows_; }
  NavigatorDialogs& dialogs() { return *dialogs_; }
  NavigatorRowMenus& rowMenus() { return *rowMenus_; }

 private:
  NavigatorMenuContext context_;
  std::unique_ptr<NavigatorFlows> flows_;
  std::unique_ptr<NavigatorDialogs> dialogs_;
  std::unique_ptr<NavigatorRowMenus> rowMenus_;
};
