// How far a worktree's branch is integrated into its base: still diverging, merged with something
// left to clean up, merged and clean, or not applicable (main tree, gone folder, still measuring).
// Payloads that a kind does not carry stay 0 and false, so equality is member-wise.
#pragma once

#include <cstdint>

struct WorktreeIntegrationState {
  enum class Kind { notIntegrated, integratedPending, measuring, primary, orphan, integratedClean };

  Kind kind = Kind::measuring;
  std::int64_t ahead = 0;   // notIntegrated, integratedPending
  std::int64_t dirty = 0;   // integratedPending
  bool hasSession = false;  // integratedPending

  static WorktreeIntegrationState notIntegrated(std::int64_t ahead) { return {Kind::notIntegrated, ahead, 0, false}; }
  static WorktreeIntegrationState integratedPending(std::int64_t ahead, std::int64_t dirty, bool hasSession) {
    return {Kind::integratedPending, ahead, dirty, hasSession};
  }
  static WorktreeIntegrationState measuring() { return {Kind::measuring, 0, 0, false}; }
  static WorktreeIntegrationState primary() { return {Kind::primary, 0, 0, false}; }
  static WorktreeIntegrationState orphan() { return {Kind::orphan, 0, 0, false}; }
  static WorktreeIntegrationState integratedClean() { return {Kind::integratedClean, 0, 0, false}; }

  bool operator==(const WorktreeIntegrationState&) const = default;
};
