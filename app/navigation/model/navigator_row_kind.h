// What a navigator row stands for. Every switch over it lists all nine cases without a default,
// so that the compiler names a consumer that forgets one (no builder makes a merged-section
// header, but consumers draw one).
#pragma once

#include <QHashFunctions>

enum class NavigatorRowKind {
  favoriteItem,
  projectHeader,
  worktree,
  sessionChild,
  workdirChild,
  terminalChild,
  mergedSectionHeader,
  team,
  teamMember,
};

inline size_t qHash(NavigatorRowKind kind, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(kind), seed); }
