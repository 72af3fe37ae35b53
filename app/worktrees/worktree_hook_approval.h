// The user's answer to a repository's shared hook script that waits for approval, and the seam
// through which a flow asks for it (a dialog in the app, anything in tests and tools).
#pragma once

#include <functional>

#include "worktrees/worktree_hook_plan.h"

enum class WorktreeHookApproval {
  run,     // approve that text and run the local and shared scripts merged
  skip,    // run the local script alone (or nothing)
  cancel,  // run nothing and stop the flow
};

// Asks about `plan` (whose `needsApproval()` holds) and answers once through `answer`, on the main
// thread.
using WorktreeHookApprover =
    std::function<void(const WorktreeHookPlan& plan, std::function<void(WorktreeHookApproval)> answer)>;
