// Bytes read from one end of a transcript file into flat memory, padded for the JSON parser, and
// the walk over the records they hold.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "transcripts/transcript_record.h"

class TranscriptChunk {
 public:
  enum class Order { Forward, Backward };

  // The last `tailBytes` bytes, read to the end of the file (bytes appended meanwhile included).
  // Nothing when the file cannot be read, nothing was read, or the bytes are not valid UTF-8.
  static std::optional<TranscriptChunk> readTail(const QString& path, qint64 tailBytes);
  // At most `headBytes` bytes from the start; nothing as for readTail.
  static std::optional<TranscriptChunk> readHead(const QString& path, qint64 headBytes);
  // From `offset` to the end of an open file, invalid UTF-8 replaced by U+FFFD; nothing on a read
  // error or when no byte was read.
  static std::optional<TranscriptChunk> readFrom(int fd, qint64 offset);

  std::string_view text() const { return {bytes_.data(), size_}; }
  std::size_t size() const { return size_; }

  // Decodes every non-empty line that is a whole JSON object (a partial first or last line is
  // skipped), in file order or backwards; `visit` returns false to stop the walk.
  void forEachRecord(unsigned parts, Order order,
                     const std::function<bool(const TranscriptRecord&)>& visit) const;

  // Where a line lies in the text, so that one record of a walk can be decoded again whole.
  struct Line {
    std::size_t from = 0, to = 0;
  };
  // As forEachRecord, with each record's line.
  void forEachRecordLine(unsigned parts, Order order,
                         const std::function<bool(const TranscriptRecord&, Line)>& visit) const;
  // The record of one line of this chunk, as the walk decodes it.
  std::optional<TranscriptRecord> decode(Line line, unsigned parts) const;

 private:
  TranscriptChunk() = default;
  bool isValidUtf8() const;
  void replaceInvalidUtf8();
  void pad();

  std::vector<char> bytes_;  // the text, then TranscriptRecord::kPadding zero bytes
  std::size_t size_ = 0;
};
