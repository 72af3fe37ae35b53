// Bytes as a transcript: the first two bytes pick the chunk size and the longest line, the rest is
// the file. Checks that reading stops just after a newline, that no more turns come out than lines
// with the "usage" marker, and that the tailer's block reader agrees on where the lines end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "usage/transcript_token_scan.h"
#include "usage/usage_file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const qint64 chunk = 1 + data[0] % 64;
  const qint64 maxLine = 1 + data[1] * 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const int fd = memfd_create("usage", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();

  UsageFileParser parser(chunk, maxLine);
  const UsageFileScan scan = parser.parse(fd, {QStringLiteral("/f/s.jsonl"), QStringLiteral("s"), 0, qint64(bytes.size()), {}});
  ::close(fd);
  if (!scan.ok) std::abort();
  if (scan.end < 0 || scan.end > qint64(bytes.size())) std::abort();
  if (scan.end > 0 && bytes[std::size_t(scan.end - 1)] != '\n') std::abort();
  if (qint64(scan.turns.size()) > scan.usageLines) std::abort();
  // Every byte after the end belongs to the last, unfinished line.
  if (bytes.substr(std::size_t(scan.end)).find('\n') != std::string_view::npos) std::abort();

  SiblingWindow seen;
  TranscriptTokenScan tokens;
  const TranscriptTokenScan::Chunk read = tokens.read(bytes, seen);
  if (read.consumed > 0 && bytes[std::size_t(read.consumed - 1)] != '\n') std::abort();
  if (read.consumed > qint64(bytes.size())) std::abort();
  return 0;
}
