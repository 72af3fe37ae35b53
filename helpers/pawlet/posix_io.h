// Small blocking I/O helpers over POSIX descriptors: whole reads, looped writes, and files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace PosixIo {

// Reads until end of file; interrupted reads are retried. Nothing on a read error.
std::optional<std::string> readAll(int fd);
// Writes every byte, looping over partial writes and interruptions. Sockets are written with
// MSG_NOSIGNAL so that a peer that went away never raises SIGPIPE.
bool writeAll(int fd, std::string_view data);

// One version of a file: which file it is (device and inode), its size and its modification time
// to the nanosecond. A file renamed into place, or changed in place, has another stamp.
struct FileStamp {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = -1;
  long long modifiedSeconds = 0;
  long long modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

enum class FileState { missing, read, unreadable };
struct FileContents {
  FileState state = FileState::missing;
  std::string bytes;
  FileStamp stamp;  // taken just before the bytes were read, when read
  int error = 0;    // errno when unreadable
};
// The largest file readFile() reads: the agent's settings files are a few kilobytes.
inline constexpr long long kReadLimit = 32LL * 1024 * 1024;
// Reads a whole regular file of at most kReadLimit bytes, without ever blocking. A path that does
// not exist is `missing`; anything else (a folder, a FIFO, a socket, a device, a larger file, no
// permission) is `unreadable`, and is never waited on.
FileContents readFile(const std::string& path);

// Creates a folder and its missing parents with the given mode; true when the folder exists after.
bool makeFolders(const std::string& path, unsigned mode = 0755);
// Whether something (file, folder, link) exists at the path.
bool exists(const std::string& path);
// The text of errno as the system gives it.
std::string errorText(int error);

}  // namespace PosixIo
