// Reads the complete lines of a byte range of a transcript in fixed chunks, carrying a partial
// line over to the next chunk, so memory stays flat whatever the file's size. A line longer than
// a chunk is handed in parts as its chunks arrive when the caller takes it so, else assembled in a
// LongLineBuffer slot, shared by all readers; one longer than kMaxLine is skipped without being
// held. Each handed line has kPadding readable bytes after it.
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

  // Takes the lines longer than a chunk part by part, as their chunks arrive, so that they are
  // neither assembled nor copied. The parts of one line overlap by kOverlap bytes: each part but
  // the last ends with the bytes the next one starts with.
  static constexpr std::size_t kOverlap = 256;
  class LongLines {
   public:
    virtual ~LongLines() = default;
    // A long line starts at file offset `at` with `head` (more than a chunk of it): whether to take
    // it in parts. When not, it is assembled and handed whole to the line handler.
    virtual bool begin(qint64 at, std::string_view head) = 0;
    // Its next bytes. Those from `until` on (kOverlap of them) come again at the start of the
    // next part; with `last` the line ends with `bytes` and nothing comes again.
    virtual void part(std::string_view bytes, std::size_t until, bool last) = 0;
    // After the last part: whether the line of `length` bytes must be handed whole to the line
    // handler all the same (it is then read again into a long-line buffer).
    virtual bool wantWhole(qint64 at, qint64 length) = 0;
  };

  explicit TranscriptLineReader(qint64 chunk = kChunk, qint64 maxLine = kMaxLine);

  // Reads [from, to) of the open descriptor `fd`; a file that ends sooner ends the range.
  Result read(int fd, qint64 from, qint64 to, const LineHandler& line);
  Result read(int fd, qint64 from, qint64 to, const LineHandler& line, const Piece& piece);
  // As above, the lines longer than a chunk going to `longLines` (when not null) part by part.
  Result read(int fd, qint64 from, qint64 to, const LineHandler& line, const Piece& piece, LongLines* longLines);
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
  // Reads a line handed in parts once more, whole, into a long-line buffer of its own (the chunk
  // buffer holds the read in progress); false on a read error or a file that ends sooner.
  bool readWhole(int fd, qint64 at, qint64 length, const LineHandler& line, qint64& bytesRead);

  qint64 chunk_;
  qint64 maxLine_;
  std::size_t ownCapacity_;
  // Two chunks (at least a chunk and kOverlap): a carried partial line shorter than a chunk, or
  // the overlap of a line handed in parts, and the next chunk. Uninitialised: every byte handed on
  // was read first.
  std::unique_ptr<char[]> own_;
  std::unique_ptr<LongLineBuffer::Lease> longLine_;  // held while a long line is assembled
  bool neededLongLine_ = false;  // in the current read
};
