// What the navigator's menus, flows and presentations work on: the cockpit's parts, the shell's
// worktree store, the sidebar (every task's context; its window hosts the sheets) and the forced
// worktree refresh. A value, cheap to copy. Main thread only; the pointers are weak.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "navigation/navigator_cockpit_parts.h"

class WorktreeStore;

struct NavigatorMenuContext {
  NavigatorCockpitParts cockpit;
  QPointer<WorktreeStore> worktrees;
  QPointer<QWidget> sidebar;
  std::function<void()> refreshWorktrees;
};
