// The sync counts of a worktree row: commits ahead of and behind its base branch and its upstream.
#pragma once

struct NavigatorSyncMeta {
  int baseAhead = 0;
  int baseBehind = 0;
  int remoteAhead = 0;
  int remoteBehind = 0;
  bool hasUpstream = false;  // when false the remote counts are ignored

  bool showsBase() const { return baseAhead > 0 || baseBehind > 0; }
  bool showsRemote() const { return hasUpstream && (remoteAhead > 0 || remoteBehind > 0); }
  bool operator==(const NavigatorSyncMeta&) const = default;
};
