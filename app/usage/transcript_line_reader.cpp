#include "usage/transcript_line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// pread that retries interrupted calls; -1 on error, 0 at the end of the file.
ssize_t preadFully(int fd, char* into, std::size_t count, qint64 at) {
  for (;;) {
    const ssize_t n = ::pread(fd, into, count, off_t(at));
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

TranscriptLineReader::TranscriptLineReader(qint64 chunk, qint64 maxLine)
    : chunk_(std::max<qint64>(chunk, 1)), maxLine_(std::max<qint64>(maxLine, 1)) {}

int TranscriptLineReader::open(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  int fd = -1;
  do {
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void TranscriptLineReader::reserve(std::size_t bytes) {
  if (buffer_.size() < bytes + kPadding) buffer_.resize(bytes + kPadding);
}

void TranscriptLineReader::releaseIfLarge() {
  // A long line grew the buffer: give the memory back instead of keeping the peak.
  if (buffer_.size() > std::size_t(chunk_) * 2 + kPadding) std::vector<char>().swap(buffer_);
}

TranscriptLineReader::Result TranscriptLineReader::read(int fd, qint64 from, qint64 to,
                                                        const LineHandler& line) {
  return read(fd, from, to, line, Piece{});
}

TranscriptLineReader::Result TranscriptLineReader::read(int fd, qint64 from, qint64 to,
                                                        const LineHandler& line, const Piece& piece) {
  Result result;
  result.end = from;
  qint64 base = from;    // file offset of buffer_[0]
  std::size_t carry = 0;  // bytes of a partial line at the buffer's start
  bool skipping = false;  // inside a line longer than maxLine_, or before the piece's first line
  if (piece.midLine && from > 0) {
    // Whether a line starts at `from` is the byte before it: skip to after the first newline from
    // that byte on.
    base = from - 1;
    skipping = true;
    result.end = -1;
  }
  const qint64 until = piece.until >= 0 ? std::min(piece.until, to) : to;
  bool done = false;  // the next line starts at or after `until`
  while (!done && base + qint64(carry) < to) {
    // The carried bytes hold no newline: the search resumes after them, so a line spanning many
    // chunks is searched once, not once per chunk.
    const std::size_t searched = carry;
    const std::size_t want = std::size_t(std::min<qint64>(chunk_, to - base - qint64(carry)));
    reserve(carry + want);
    const ssize_t n = preadFully(fd, buffer_.data() + carry, want, base + qint64(carry));
    if (n < 0) {
      releaseIfLarge();
      return Result{false, from, result.bytesRead};
    }
    if (n == 0) break;
    result.bytesRead += n;
    const std::size_t length = carry + std::size_t(n);
    char* const data = buffer_.data();
    std::size_t start = 0;
    if (skipping) {
      const void* nl = std::memchr(data, '\n', length);
      if (!nl) {
        base += qint64(length);
        carry = 0;
        done = base >= until;  // whatever starts later starts past the piece
        continue;
      }
      start = std::size_t(static_cast<const char*>(nl) - data) + 1;
      result.end = base + qint64(start);
      skipping = false;
    }
    std::size_t from = std::max(start, searched);
    while (from < length && !(done = base + qint64(start) >= until)) {
      const void* nl = std::memchr(data + from, '\n', length - from);
      if (!nl) break;
      const std::size_t stop = std::size_t(static_cast<const char*>(nl) - data);
      if (stop > start && qint64(stop - start) <= maxLine_)
        line(std::string_view(data + start, stop - start), buffer_.size() - start, base + qint64(start));
      start = stop + 1;
      from = start;
      result.end = base + qint64(start);
    }
    done = done || base + qint64(start) >= until;
    const std::size_t rest = length - start;
    if (qint64(rest) > maxLine_) {
      skipping = true;
      base += qint64(length);
      carry = 0;
    } else {
      if (rest > 0 && start > 0) std::memmove(data, data + start, rest);
      base += qint64(start);
      carry = rest;
    }
  }
  releaseIfLarge();
  result.ok = true;
  return result;
}

bool TranscriptLineReader::readLine(int fd, qint64 at, qint64 length, const LineHandler& line) {
  if (length <= 0 || length > maxLine_) return false;
  reserve(std::size_t(length));
  std::size_t got = 0;
  while (got < std::size_t(length)) {
    const ssize_t n = preadFully(fd, buffer_.data() + got, std::size_t(length) - got, at + qint64(got));
    if (n <= 0) {
      releaseIfLarge();
      return false;
    }
    got += std::size_t(n);
  }
  line(std::string_view(buffer_.data(), got), buffer_.size(), at);
  releaseIfLarge();
  return true;
}
