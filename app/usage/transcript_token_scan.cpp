#include "usage/transcript_token_scan.h"

#include <string>

#include "transcripts/turn_usage.h"

TranscriptTokenScan::Chunk TranscriptTokenScan::read(std::string_view bytes, SiblingWindow& seen) {
  Chunk chunk;
  const std::size_t last = bytes.rfind('\n');
  if (last == std::string_view::npos) return chunk;
  chunk.consumed = qint64(last + 1);
  std::string padded(bytes.substr(0, last + 1));
  padded.append(UsageLineDecoder::kPadding, '\0');
  std::size_t start = 0;
  while (start <= last) {
    const std::size_t stop = padded.find('\n', start);
    if (stop > start) {
      const LineCount c = readLine(std::string_view(padded.data() + start, stop - start), padded.size() - start, seen);
      chunk.tokens = TurnUsage::addClamped(chunk.tokens, c.tokens);
      if (c.atMs && (!chunk.lastAtMs || *c.atMs > *chunk.lastAtMs)) chunk.lastAtMs = c.atMs;
    }
    start = stop + 1;
  }
  return chunk;
}

TranscriptTokenScan::LineCount TranscriptTokenScan::readLine(std::string_view line, std::size_t readable,
                                                             SiblingWindow& seen) {
  if (line.size() < 41) return {};
  UsageLineMarkers::scan(line, found_);
  if (!(found_.markers & UsageLine::UsageMarker)) return {};
  if (!decoder_.decode(line, readable, fields_)) return {};
  if (fields_.type != std::string_view("assistant") || !fields_.hasMessage || !fields_.usage || !fields_.model ||
      fields_.model->starts_with('<'))
    return {};
  const qint64 total = TurnUsage::counts(*fields_.usage).total();
  LineCount result;
  if (const auto id = TurnUsage::identity(fields_.requestId, fields_.messageId)) {
    const SiblingWindow::Counted counted = seen.count(*id, total);
    // A repeat that brought no growth is no new line: no tokens and no time.
    if (counted.repeat && counted.added == 0) return {};
    result.tokens = counted.added;
  } else {
    result.tokens = total;
  }
  if (fields_.timestamp) result.atMs = TurnUsage::timestampMs(*fields_.timestamp);
  return result;
}
