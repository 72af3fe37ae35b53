// One set of worktree hook settings, and the small enumerations around them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct WorktreeHookBundle {
  QString setupScript;    // run in a new worktree; empty: none
  QString archiveScript;  // run in a worktree before it is removed; empty: none
  bool waitForSetup = false;
  bool operator==(const WorktreeHookBundle&) const = default;
};

enum class WorktreeHookKind { setup, archive };

enum class WorktreeHookSaveScope { repository, global };

inline QString rawValue(WorktreeHookSaveScope scope) {
  return scope == WorktreeHookSaveScope::repository ? QStringLiteral("repository") : QStringLiteral("global");
}

// The placeholders a script can use, each filled from the hook's context.
enum class WorktreeHookVariable { rootPath, worktreePath, workspaceName };

inline constexpr std::array<WorktreeHookVariable, 3> kWorktreeHookVariables{
    WorktreeHookVariable::rootPath, WorktreeHookVariable::worktreePath, WorktreeHookVariable::workspaceName};

inline QString rawValue(WorktreeHookVariable variable) {
  switch (variable) {
    case WorktreeHookVariable::rootPath: return QStringLiteral("rootPath");
    case WorktreeHookVariable::worktreePath: return QStringLiteral("worktreePath");
    case WorktreeHookVariable::workspaceName: return QStringLiteral("workspaceName");
  }
  return {};
}

inline std::optional<WorktreeHookVariable> worktreeHookVariable(const QString& raw) {
  for (WorktreeHookVariable variable : kWorktreeHookVariables)
    if (rawValue(variable) == raw) return variable;
  return std::nullopt;
}

// The environment variable a script reads: AMBREL_ROOT_PATH, AMBREL_WORKTREE_PATH, AMBREL_WORKSPACE_NAME.
inline QString environmentName(WorktreeHookVariable variable) {
  switch (variable) {
    case WorktreeHookVariable::rootPath: return QStringLiteral("AMBREL_ROOT_PATH");
    case WorktreeHookVariable::worktreePath: return QStringLiteral("AMBREL_WORKTREE_PATH");
    case WorktreeHookVariable::workspaceName: return QStringLiteral("AMBREL_WORKSPACE_NAME");
  }
  return {};
}

// The placeholder offered in the editor: "$" and the variable's name.
inline QString placeholder(WorktreeHookVariable variable) { return QLatin1Char('$') + environmentName(variable); }
