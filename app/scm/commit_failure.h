// Why a commit failed, in words a person can act on, made from git's error text. A commit git
// refuses for want of an author ("Author identity unknown": no user.name or user.email where git
// looks, and none it could guess) is told in a sentence, then the two `git config` commands git
// proposes, each on a line of its own, then git's own last line; any other error is git's text
// whole, without the blank lines around it. Pure functions, any thread.
#pragma once

#include <QString>

namespace CommitFailure {

// Whether git refused the commit because it does not know who makes it.
bool isUnknownIdentity(const QString& gitError);
// The whole reason, as the commit bar shows it; an empty error gives the generic one.
QString reason(const QString& gitError);

}  // namespace CommitFailure
