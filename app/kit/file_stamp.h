// What tells one version of a store file from the next without reading it: device, inode, size
// and modification time of the path itself (a link is not followed). An atomic rewrite changes
// the inode, an append the size, so a store compares stamps to notice another writer.
#pragma once

#include <QString>
#include <cstdint>

struct FileStamp {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;

  static FileStamp of(const QString& path);
  bool operator==(const FileStamp&) const = default;
};
