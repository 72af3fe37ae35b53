// Reads the complete lines of a byte range of a transcript in fixed chunks, carrying a partial
// line over to the next chunk, so memory stays flat whatever the file's size. A line longer than
// a chunk is assembled in a LongLineBuffer slot, shared by all readers; one longer than kMaxLine is
// skipped without being held. Each handed line has kPadding readable bytes after it.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <string_view>

#include "usage/long_line_buffer.h"

class TranscriptLineReader {
 public:
  static constexpr qint64 kChunk = qint64(128) << 10;
  static constexpr qint64 kMaxLine = qint64(64) << 20;
  static constexpr std::size_t kPadding = 64;
  static_assert(std::size_t(kMaxLine + kChunk) + kPadding <= LongLineBuffer::kLargest);

  struct Result {
    bool ok = false;     // false on a read error: nothing of the range may be trusted
    qint64 end = 0;      // file offset just after the last newline read (the start when none)
    qint64 bytesRead = 0;
  };

  // `line` gets each non-empty line without its newline, the bytes readable from its first byte
  // on, and its file offset.
  using LineHandler = std::function<void(std::string_view line, std::size_t readable, qint64 at)>;

  // One of several pieces of a range read apart: only the lines that start in [from, until) are
  // read (the last one to its end), and with midLine `from` may fall inside a line. The pieces of
  // a range together hand each of its lines once; the range's end is the largest of their ends,
  // and a piece that met no newline ends at -1.
  struct Piece {
    qint64 until = -1;  // -1: the range's end
    bool midLine = false;
  };

  explicit TranscriptLineReader(qint64 chunk = kChunk, qint64 maxLine = kMaxLine);

  // Reads [from, to) of the open descriptor `fd`; a file that ends sooner ends the range.
  Result read(int fd, qint64 from, qint64 to, const LineHandler& line);
  Result read(int fd, qint64 from, qint64 to, const LineHandler& line, const Piece& piece);
  // One line of known place and length, read whole (for a late look at a line seen earlier).
  bool readLine(int fd, qint64 at, qint64 length, const LineHandler& line);

  // Opens a transcript read-only and close-on-exec; -1 on failure.
  static int open(const QString& path);

 private:
  // Room for `bytes` (and the padding) with the first `kept` bytes of the current buffer in
  // place: the reader's own chunk buffer while they fit, else the long-line buffer; null when the
  // long-line buffer cannot hold that much.
  char* room(std::size_t bytes, std::size_t kept);
  // Back to the own buffer once the first `kept` bytes fit in it again.
  void leaveLongLine(std::size_t kept);
  void endRead();
  std::size_t capacity() const;

  qint64 chunk_;
  qint64 maxLine_;
  std::size_t ownCapacity_;
  // Two chunks: a carried partial line shorter than a chunk and the next chunk. Uninitialised:
  // every byte handed on was read first.
  std::unique_ptr<char[]> own_;
  std::unique_ptr<LongLineBuffer::Lease> longLine_;  // held while a long line is assembled
  bool neededLongLine_ = false;  // in the current read
};
