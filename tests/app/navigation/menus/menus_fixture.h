// What the navigator menu tests share: the cockpit store's fixture with a shown sidebar widget,
// the navigator parts of the store, an active workspace, a git shim that logs every call (one
// argument per bracket) and may wait or fail first, and the toasts shown.
#pragma once

#include <QWidget>
#include <memory>

#include "git_fixture.h"
#include "navigation/view/menus/navigator_menu_context.h"
#include "store_fixture.h"
#include "worktrees/workspace_project.h"

class MenusFixture : public StoreFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The shim in front of the real git: `delaySeconds` before each call (only calls whose arguments
  // hold `slowFor`, when given), or exit 127 at once.
  void installShim(double delaySeconds = 0, bool broken = false, const QByteArray& slowFor = {});
  // The shim's calls so far, one line each.
  QStringList gitCalls() const;
  NavigatorMenuContext context();
  // A card in `folder` that is listed but not started.
  CockpitSession* listedCard(const QString& folder, bool shell = false);
  WorkspaceProject addProject(const QString& root);
  // The toast was shown, once those queued before it have gone.
  bool toasted(const QString& text) { return eventually([&] { return toasts.contains(text); }); }

  GitFixture git;
  std::unique_ptr<CockpitStore> cockpit;
  std::unique_ptr<QWidget> sidebar;
  ToastLog toasts;
  int refreshes = 0;
  QString shimPath;
};
