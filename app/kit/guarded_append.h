// Opens a file for appending without following a link planted at its path: O_APPEND|O_CREAT|
// O_NOFOLLOW, mode 0600 for a new file, and the open file must be a regular file owned by this
// user. Anything else (a link, FIFO, device, another user's file) is refused.
#pragma once

#include <QByteArray>

namespace GuardedAppend {

// The descriptor (the caller closes it), or -1 with errno set (ELOOP, EPERM for a file that is
// not a regular file of ours).
int open(const QByteArray& path, int accessFlags);

}  // namespace GuardedAppend
