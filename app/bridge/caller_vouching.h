// Whether a pid a session-query client names as its caller is proved by the connection: the
// client's own pid (from the socket's peer credentials) or one of its nearest ancestors. A claim
// nothing proves counts as no caller, so no process can speak for an unrelated session.
#pragma once

#include <sys/types.h>

namespace CallerVouching {

// How many parent steps above the peer still count.
constexpr int kAncestorSteps = 8;

// `claimed` is `peer` or one of its first kAncestorSteps ancestors (the walk stops at pid 1,
// which never counts).
bool vouches(pid_t peer, pid_t claimed);

}  // namespace CallerVouching
