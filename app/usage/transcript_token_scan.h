// Counts the tokens of assistant lines for the session tailer: every assistant message once per
// identity within a SiblingWindow (a repeat adds only the growth of its total), and the latest
// time among them. Keeps only a decoder as scratch.
#pragma once

#include <QDateTime>
#include <optional>
#include <string_view>

#include "usage/sibling_window.h"
#include "usage/usage_line.h"
#include "usage/usage_line_decoder.h"
#include "usage/usage_line_markers.h"

class TranscriptTokenScan {
 public:
  struct Chunk {
    qint64 tokens = 0;
    std::optional<qint64> lastAtMs;
    qint64 consumed = 0;  // bytes up to and including the last newline; 0 without one
  };
  struct LineCount {
    qint64 tokens = 0;
    std::optional<qint64> atMs;
  };

  // A block of bytes: its complete lines, each read with readLine.
  Chunk read(std::string_view bytes, SiblingWindow& seen);
  // One line with `readable` valid bytes from its start (at least the line and kPadding).
  LineCount readLine(std::string_view line, std::size_t readable, SiblingWindow& seen);

 private:
  UsageLineDecoder decoder_;
  UsageLine fields_;
  UsageLineMarkers::Found found_;
};
