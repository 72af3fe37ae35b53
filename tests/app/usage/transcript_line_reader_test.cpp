// The chunked line reader: whatever the chunk size, it hands the same complete lines at the same
// offsets, stops after the last newline, and skips a line longer than its limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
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
