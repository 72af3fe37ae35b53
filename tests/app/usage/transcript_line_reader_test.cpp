// The chunked line reader: whatever the chunk size, it hands the same complete lines at the same
// offsets, stops after the last newline, and skips a line longer than its limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "usage/transcript_line_reader.h"

namespace {

struct Line {
  std::string text;
  qint64 at;
  bool operator==(const Line&) const = default;
};

}  // namespace

TEST(TranscriptLineReader, ChunkSizesChangeNothing) {
  const std::string longLine(300, 'L');
  const std::string tooLong(900, 'T');
  const std::string bytes = "a\n\nbb\n" + longLine + "\n" + tooLong + "\nccc\n" + longLine + "\npartial";
  QTemporaryDir dir;
  const QString path = dir.filePath("t.jsonl");
  testenv::writeFile(path, QByteArray::fromStdString(bytes));
  const qint64 afterLastNewline = qint64(bytes.size() - std::string("partial").size());
  const std::vector<Line> expected = {{"a", 0},
                                      {"bb", 3},
                                      {longLine, 6},
                                      {"ccc", qint64(7 + longLine.size() + tooLong.size() + 1)},
                                      {longLine, qint64(7 + longLine.size() + tooLong.size() + 5)}};
  for (const qint64 chunk : {1, 2, 7, 64, 299, 300, 301, 4096}) {
    TranscriptLineReader reader(chunk, 500);
    std::vector<Line> lines;
    const int fd = TranscriptLineReader::open(path);
    ASSERT_GE(fd, 0);
    const TranscriptLineReader::Result r =
        reader.read(fd, 0, qint64(bytes.size()), [&](std::string_view line, std::size_t readable, qint64 at) {
          EXPECT_GE(readable, line.size() + TranscriptLineReader::kPadding);
          lines.push_back({std::string(line), at});
        });
    ::close(fd);
    EXPECT_TRUE(r.ok) << chunk;
    EXPECT_EQ(r.end, afterLastNewline) << chunk;
    EXPECT_EQ(lines, expected) << chunk;
  }
}

TEST(TranscriptLineReader, PiecesCutAnywhereHandEachLineOnce) {
  // Every cut of every byte is tried, so the text is kept short: one line longer than the
  // padding and many chunks but under the limit, and one over the limit.
  constexpr qint64 kLimit = 150;
  const std::string tooLong(kLimit + 50, 'T');
  const std::string bytes = "a\n\nbb\n" + std::string(100, 'L') + "\n" + tooLong + "\nccc\nd\n\n\npartial";
  QTemporaryDir dir;
  const QString path = dir.filePath("t.jsonl");
  testenv::writeFile(path, QByteArray::fromStdString(bytes));
  const qint64 size = qint64(bytes.size());
  const qint64 afterLastNewline = size - qint64(std::string("partial").size());
  auto readAll = [&](TranscriptLineReader& reader, const std::vector<qint64>& cuts, qint64& end) {
    std::vector<Line> lines;
    const int fd = TranscriptLineReader::open(path);
    end = -1;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const TranscriptLineReader::Result r = reader.read(
          fd, cuts[i], size, [&](std::string_view line, std::size_t, qint64 at) { lines.push_back({std::string(line), at}); },
          {cuts[i + 1], i > 0});
      EXPECT_TRUE(r.ok);
      end = std::max(end, r.end);
    }
    ::close(fd);
    return lines;
  };
  for (const qint64 chunk : {1, 7, 4096}) {
    TranscriptLineReader reader(chunk, kLimit);
    qint64 end = 0;
    const std::vector<Line> whole = readAll(reader, {0, size}, end);
    ASSERT_EQ(end, afterLastNewline);
    ASSERT_EQ(whole.size(), 5u);  // the line over the limit skipped
    for (qint64 cut = 1; cut < size; ++cut)
      for (const qint64 second : {cut + 1, cut + 5, cut + kLimit, size}) {
        if (second > size) continue;
        std::vector<qint64> cuts = {0, cut};
        if (second < size) cuts.push_back(second);
        cuts.push_back(size);
        EXPECT_EQ(readAll(reader, cuts, end), whole) << chunk << " " << cut << " " << second;
        EXPECT_EQ(end, afterLastNewline) << chunk << " " << cut << " " << second;
      }
  }
}
