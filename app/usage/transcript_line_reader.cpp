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
    : chunk_(std::max<qint64>(chunk, 1)),
      maxLine_(std::max<qint64>(maxLine, 1)),
      ownCapacity_(std::size_t(chunk_) + std::max(std::size_t(chunk_), kOverlap) + kPadding),
      own_(new char[ownCapacity_]) {}

int TranscriptLineReader::open(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  int fd = -1;
  do {
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::size_t TranscriptLineReader::capacity() const {
  return longLine_ ? longLine_->capacity() : ownCapacity_;
}

char* TranscriptLineReader::room(std::size_t bytes, std::size_t kept) {
  const std::size_t needed = bytes + kPadding;
  if (!longLine_ && needed <= ownCapacity_) return own_.get();
  if (!longLine_) {
    longLine_ = std::make_unique<LongLineBuffer::Lease>();
    neededLongLine_ = true;
    if (!longLine_->reserve(needed)) return nullptr;
    std::memcpy(longLine_->data(), own_.get(), kept);
  } else if (!longLine_->reserve(needed)) {
    return nullptr;
  }
  return longLine_->data();
}

void TranscriptLineReader::leaveLongLine(std::size_t kept) {
  if (!longLine_ || kept + std::size_t(chunk_) + kPadding > ownCapacity_) return;
  std::memcpy(own_.get(), longLine_->data(), kept);
  longLine_.reset();
}

void TranscriptLineReader::endRead() {
  longLine_.reset();
  if (!neededLongLine_) LongLineBuffer::readWithoutIt();
  neededLongLine_ = false;
}

TranscriptLineReader::Result TranscriptLineReader::read(int fd, qint64 from, qint64 to,
                                                        const LineHandler& line) {
  return read(fd, from, to, line, Piece{});
}

TranscriptLineReader::Result TranscriptLineReader::read(int fd, qint64 from, qint64 to,
                                                        const LineHandler& line, const Piece& piece) {
  return read(fd, from, to, line, piece, nullptr);
}

bool TranscriptLineReader::readWhole(int fd, qint64 at, qint64 length, const LineHandler& line, qint64& bytesRead) {
  LongLineBuffer::Lease lease;
  neededLongLine_ = true;
  // Past what the long-line buffer may hold: skipped, as an assembled line would be.
  if (!lease.reserve(std::size_t(length) + kPadding)) return true;
  std::size_t got = 0;
  while (got < std::size_t(length)) {
    const ssize_t n = preadFully(fd, lease.data() + got, std::size_t(length) - got, at + qint64(got));
    if (n <= 0) return false;
    got += std::size_t(n);
    bytesRead += n;
  }
  line(std::string_view(lease.data(), got), lease.capacity(), at);
  return true;
}

TranscriptLineReader::Result TranscriptLineReader::read(int fd, qint64 from, qint64 to, const LineHandler& line,
                                                        const Piece& piece, LongLines* longLines) {
  Result result;
  result.end = from;
  qint64 base = from;    // file offset of the buffer's first byte
  std::size_t carry = 0;  // bytes of a partial line at the buffer's start
  bool skipping = false;  // inside a line longer than maxLine_, or before the piece's first line
  bool inParts = false;   // inside a long line handed to longLines; carry is its overlap
  qint64 partsAt = 0;     // that line's file offset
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
    char* const data = room(carry + want, carry);
    if (!data) {
      // Longer than any line the shared buffer may hold: skipped like a line over the limit.
      base += qint64(carry);
      carry = 0;
      skipping = true;
      longLine_.reset();
      continue;
    }
    const ssize_t n = preadFully(fd, data + carry, want, base + qint64(carry));
    if (n < 0) {
      endRead();
      return Result{false, from, result.bytesRead};
    }
    if (n == 0) break;
    result.bytesRead += n;
    const std::size_t length = carry + std::size_t(n);
    std::size_t start = 0;
    if (skipping || inParts) {
      const void* nl = std::memchr(data + searched, '\n', length - searched);
      const qint64 lineLength = (nl ? base + (static_cast<const char*>(nl) - data) : base + qint64(length)) - partsAt;
      if (inParts && lineLength > maxLine_) {
        inParts = false;
        skipping = true;
      }
      if (!nl) {
        if (skipping) {
          base += qint64(length);
          carry = 0;
          done = base >= until;  // whatever starts later starts past the piece
        } else {
          longLines->part(std::string_view(data, length), length - kOverlap, false);
          std::memmove(data, data + length - kOverlap, kOverlap);
          base += qint64(length - kOverlap);
          carry = kOverlap;
        }
        continue;
      }
      start = std::size_t(static_cast<const char*>(nl) - data) + 1;
      if (inParts) {
        longLines->part(std::string_view(data, start - 1), start - 1, true);
        if (longLines->wantWhole(partsAt, lineLength) && !readWhole(fd, partsAt, lineLength, line, result.bytesRead)) {
          endRead();
          return Result{false, from, result.bytesRead};
        }
      }
      result.end = base + qint64(start);
      skipping = false;
      inParts = false;
    }
    std::size_t from = std::max(start, searched);
    while (from < length && !(done = base + qint64(start) >= until)) {
      const void* nl = std::memchr(data + from, '\n', length - from);
      if (!nl) break;
      const std::size_t stop = std::size_t(static_cast<const char*>(nl) - data);
      if (stop > start && qint64(stop - start) <= maxLine_)
        line(std::string_view(data + start, stop - start), capacity() - start, base + qint64(start));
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
      longLine_.reset();
    } else if (longLines && !done && !longLine_ && rest + std::size_t(chunk_) + kPadding > ownCapacity_ &&
               longLines->begin(base + qint64(start), std::string_view(data + start, rest))) {
      // Too long for the chunk buffer: handed on in parts from here, keeping only the overlap.
      // (rest exceeds kOverlap, as the chunk buffer holds a chunk and kOverlap.) A line not taken
      // so is carried on below and assembled in the long-line buffer.
      inParts = true;
      partsAt = base + qint64(start);
      longLines->part(std::string_view(data + start, rest), rest - kOverlap, false);
      std::memmove(data, data + length - kOverlap, kOverlap);
      base += qint64(length - kOverlap);
      carry = kOverlap;
    } else {
      if (rest > 0 && start > 0) std::memmove(data, data + start, rest);
      base += qint64(start);
      carry = rest;
      leaveLongLine(carry);
    }
  }
  endRead();
  result.ok = true;
  return result;
}

bool TranscriptLineReader::readLine(int fd, qint64 at, qint64 length, const LineHandler& line) {
  if (length <= 0 || length > maxLine_) return false;
  char* const data = room(std::size_t(length), 0);
  std::size_t got = 0;
  while (data && got < std::size_t(length)) {
    const ssize_t n = preadFully(fd, data + got, std::size_t(length) - got, at + qint64(got));
    if (n <= 0) break;
    got += std::size_t(n);
  }
  const bool whole = data && got == std::size_t(length);
  if (whole) line(std::string_view(data, got), capacity(), at);
  endRead();
  return whole;
}
