// What tells one version of a store file from the next without reading it: device, inode, size,
// modification and change time of the path itself (a link is not followed). An atomic rewrite
// changes the inode, an append the size, any write the change time, so a store compares stamps to
// notice another writer.
#pragma once

#include <QString>
#include <cstdint>

struct stat;

struct FileStamp {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  static FileStamp of(const QString& path);
  static FileStamp of(const struct stat& info);
  // Whether the file last changed more than a second before `nowNs` (CLOCK_REALTIME). A file that
  // changed more recently may change again within the same tick of the file system's clock and
  // keep its stamp, so what was read from it is not kept on the strength of its stamp.
  bool settled(std::int64_t nowNs) const;
  static std::int64_t nowNs();
  bool operator==(const FileStamp&) const = default;
};
