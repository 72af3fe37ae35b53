#include "kit/file_stamp.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {

std::int64_t timespecNanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

FileStamp FileStamp::of(const QString& path) {
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return of(st);
}

FileStamp FileStamp::of(const struct stat& st) {
  return {true,
          static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          timespecNanoseconds(st.st_mtim),
          timespecNanoseconds(st.st_ctim)};
}

bool FileStamp::settled(std::int64_t now) const { return present && now - changedNs > 1'000'000'000; }

std::int64_t FileStamp::nowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return timespecNanoseconds(now);
}
