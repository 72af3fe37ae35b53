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

struct WorktreeHookVariableNames {
  WorktreeHookVariable variable;
  const char* raw;          // the case's raw value
  const char* environment;  // the variable the script reads
};

inline constexpr std::array<WorktreeHookVariableNames, 3> kWorktreeHookVariables{{
    {WorktreeHookVariable::rootPath, "rootPath", "AMBREL_ROOT_PATH"},
    {WorktreeHookVariable::worktreePath, "worktreePath", "AMBREL_WORKTREE_PATH"},
    {WorktreeHookVariable::workspaceName, "workspaceName", "AMBREL_WORKSPACE_NAME"},
}};

inline QString rawValue(WorktreeHookVariable variable) {
  return QLatin1String(kWorktreeHookVariables[static_cast<std::size_t>(variable)].raw);
}

inline std::optional<WorktreeHookVariable> worktreeHookVariable(const QString& raw) {
  for (const WorktreeHookVariableNames& names : kWorktreeHookVariables)
    if (raw == QLatin1String(names.raw)) return names.variable;
  return std::nullopt;
}

// The environment variable a script reads: AMBREL_ROOT_PATH, AMBREL_WORKTREE_PATH, AMBREL_WORKSPACE_NAME.
inline QString environmentName(WorktreeHookVariable variable) {
  return QLatin1String(kWorktreeHookVariables[static_cast<std::size_t>(variable)].environment);
}

// The placeholder offered in the editor: "$" and the variable's name.
inline QString placeholder(WorktreeHookVariable variable) { return QLatin1Char('$') + environmentName(variable); }
