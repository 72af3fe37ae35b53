#include "navigation/model/worktree_rename.h"

#include "kit/text/text_lines.h"

void WorktreeRename::begin(const std::optional<QString>& worktreeKey, const QString& display) {
  draft = display;
  key = worktreeKey;
  fieldFocused = true;
}

void WorktreeRename::confirm(const NavigatorRow& row, const AliasWriter& write) {
  if (row.projectId && row.worktreePath && write) write(aliasFor(draft, row.title), *row.projectId, *row.worktreePath);
  key.reset();
}

std::optional<QString> WorktreeRename::aliasFor(const QString& typed, const QString& title) {
  const QString name = TextLines::oneLineName(typed);
  if (name.isEmpty() || name == title) return std::nullopt;
  return name;
}
