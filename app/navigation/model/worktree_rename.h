// The navigator's one rename of a worktree alias: the key of the worktree whose field is open,
// the text typed so far, and whether the field should hold the keyboard. Beginning on another
// worktree moves the field and drops the first draft; confirming stores the typed name through the
// workspace's alias rule (a name equal to the worktree's own title, or blank, removes the alias);
// cancelling stores nothing. Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/navigator_row.h"

struct WorktreeRename {
  // Stores or clears the alias of the worktree at (project id, path).
  using AliasWriter = std::function<void(const std::optional<QString>& alias, const QString& projectId,
                                         const QString& path)>;

  std::optional<QString> key;
  QString draft;
  bool fieldFocused = false;

  // Opens the field on the worktree with `key` (none: no row shows it) holding `display`.
  void begin(const std::optional<QString>& worktreeKey, const QString& display);
  // Stores the draft for a row with a project and a path, then closes the field.
  void confirm(const NavigatorRow& row, const AliasWriter& write);
  void cancel() { key.reset(); }
  bool isRenaming(const std::optional<QString>& worktreeKey) const { return key && worktreeKey && *key == *worktreeKey; }
  // The alias to store for `typed`: none when it trims to nothing or to the title itself.
  static std::optional<QString> aliasFor(const QString& typed, const QString& title);
};
