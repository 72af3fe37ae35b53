// Files that carry a token or a socket's path: readable by their owner only from the moment they
// exist, never written through a link someone planted at the path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace PrivateFile {

// Removes whatever file is at `path`, then puts a new one there holding exactly `bytes`: made
// under a temporary name (O_EXCL, O_NOFOLLOW, mode 0600) and renamed into place. False with errno
// set when it could not be made; nothing is left behind then.
bool replace(const std::string& path, std::string_view bytes);

// The whole of a regular file of at most `maxBytes`; false when it cannot be opened or read, is
// larger, or is not a regular file (a FIFO planted in a folder that is listed must not block).
bool read(const std::string& path, std::string& bytes, size_t maxBytes = 1 << 20);

}  // namespace PrivateFile
