#include "catalog/transcript_chunk.h"

#include <simdjson.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

class FileHandle {
 public:
  explicit FileHandle(const QString& path)
      : fd_(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);  // a failed close loses nothing of a read-only file
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads from `offset` until end of file or `limit` bytes; false on a read error.
bool readRange(int fd, qint64 offset, std::optional<qint64> limit, std::vector<char>& out,
               std::size_t& size, qint64 expected) {
  size = 0;
  out.resize(std::size_t(std::max<qint64>(expected, 0)) + 4096);
  for (;;) {
    if (limit && qint64(size) >= *limit) return true;
    if (size == out.size()) out.resize(out.size() * 2);
    std::size_t want = out.size() - size;
    if (limit) want = std::min<std::size_t>(want, std::size_t(*limit - qint64(size)));
    const ssize_t n = ::pread(fd, out.data() + size, want, offset + qint64(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    size += std::size_t(n);
  }
}

}  // namespace

std::optional<TranscriptChunk> TranscriptChunk::readTail(const QString& path, qint64 tailBytes) {
  FileHandle file(path);
  if (file.fd() < 0) return std::nullopt;
  const qint64 length = ::lseek(file.fd(), 0, SEEK_END);
  if (length < 0) return std::nullopt;
  const qint64 want = std::max<qint64>(tailBytes, 0);
  const qint64 start = want < length ? length - want : 0;
  TranscriptChunk chunk;
  // A tail of 0 bytes reads nothing even when bytes are appended meanwhile.
  if (want == 0) return std::nullopt;
  if (!readRange(file.fd(), start, std::nullopt, chunk.bytes_, chunk.size_, length - start))
    return std::nullopt;
  if (chunk.size_ == 0 || !chunk.isValidUtf8()) return std::nullopt;
  chunk.pad();
  return chunk;
}

std::optional<TranscriptChunk> TranscriptChunk::readHead(const QString& path, qint64 headBytes) {
  FileHandle file(path);
  if (file.fd() < 0 || headBytes <= 0) return std::nullopt;
  TranscriptChunk chunk;
  if (!readRange(file.fd(), 0, headBytes, chunk.bytes_, chunk.size_, std::min<qint64>(headBytes, 1 << 20)))
    return std::nullopt;
  if (chunk.size_ == 0 || !chunk.isValidUtf8()) return std::nullopt;
  chunk.pad();
  return chunk;
}

std::optional<TranscriptChunk> TranscriptChunk::readFrom(int fd, qint64 offset) {
  const qint64 length = ::lseek(fd, 0, SEEK_END);
  if (length < 0) return std::nullopt;
  TranscriptChunk chunk;
  if (!readRange(fd, offset, std::nullopt, chunk.bytes_, chunk.size_, length - offset))
    return std::nullopt;
  if (chunk.size_ == 0) return std::nullopt;
  if (!chunk.isValidUtf8()) chunk.replaceInvalidUtf8();
  chunk.pad();
  return chunk;
}

bool TranscriptChunk::isValidUtf8() const { return simdjson::validate_utf8(bytes_.data(), size_); }

void TranscriptChunk::replaceInvalidUtf8() {
  const QByteArray repaired = QString::fromUtf8(bytes_.data(), qsizetype(size_)).toUtf8();
  bytes_.assign(repaired.begin(), repaired.end());
  size_ = bytes_.size();
}

void TranscriptChunk::pad() {
  bytes_.resize(size_ + TranscriptRecord::kPadding);
  std::memset(bytes_.data() + size_, 0, TranscriptRecord::kPadding);
}

void TranscriptChunk::forEachRecord(unsigned parts, Order order,
                                    const std::function<bool(const TranscriptRecord&)>& visit) const {
  forEachRecordLine(parts, order, [&](const TranscriptRecord& record, Line) { return visit(record); });
}

std::optional<TranscriptRecord> TranscriptChunk::decode(Line line, unsigned parts) const {
  if (line.from >= line.to || line.to > size_) return std::nullopt;
  TranscriptRecord::Decoder decoder;
  return decoder.decode(std::string_view(bytes_.data() + line.from, line.to - line.from),
                        size_ + TranscriptRecord::kPadding - line.from, parts);
}

void TranscriptChunk::forEachRecordLine(unsigned parts, Order order,
                                        const std::function<bool(const TranscriptRecord&, Line)>& visit) const {
  TranscriptRecord::Decoder decoder;
  const char* base = bytes_.data();
  const std::size_t end = size_;
  auto handle = [&](std::size_t from, std::size_t to) {
    if (to == from) return true;
    const std::string_view line(base + from, to - from);
    auto record = decoder.decode(line, end + TranscriptRecord::kPadding - from, parts);
    return record ? visit(*record, Line{from, to}) : true;
  };
  if (order == Order::Forward) {
    std::size_t from = 0;
    while (from < end) {
      const void* nl = std::memchr(base + from, '\n', end - from);
      const std::size_t to = nl ? std::size_t(static_cast<const char*>(nl) - base) : end;
      if (!handle(from, to)) return;
      from = to + 1;
    }
    return;
  }
  std::size_t to = end;
  for (;;) {
    std::size_t from = to;
    while (from > 0 && base[from - 1] != '\n') --from;
    if (!handle(from, to)) return;
    if (from == 0) return;
    to = from - 1;
  }
}
