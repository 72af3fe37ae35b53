// The navigator's four switches: sleeping cards, shell cards, exited cards and fully integrated
// worktrees, all on until the user turns one off: a card the user puts to sleep keeps its row,
// where a click wakes it. The sidebar owns their stored values; `fromSettings`/`toSettings` read
// and write them under its keys (any stored text but true or false reads as the default).
#pragma once

#include <QSettings>
#include <QString>

struct NavigatorFilters {
  static inline const QString showDeferredKey = QStringLiteral("navigator.filter.showDeferred");
  static inline const QString showShellsKey = QStringLiteral("navigator.filter.showShells");
  static inline const QString showExitedKey = QStringLiteral("navigator.filter.showExited");
  static inline const QString showArchivedWorktreesKey = QStringLiteral("navigator.filter.showArchivedWorktrees");

  bool showDeferred = true;
  bool showShells = true;
  bool showExited = true;
  bool showArchivedWorktrees = true;

  bool atDefaults() const { return *this == NavigatorFilters{}; }
  static NavigatorFilters fromSettings(const QSettings& settings);
  void toSettings(QSettings& settings) const;

  bool operator==(const NavigatorFilters&) const = default;
};
