// The chunked line reader: whatever the chunk size, it hands the same complete lines at the same
// offsets, stops after the last newline, and skips a line longer than its limit; long lines are
// assembled in one shared buffer whatever the number of reading threads, or handed in parts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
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

namespace {

// Bytes of a JSON-like line without newlines, the same for a given length.
std::string longLine(std::size_t bytes) {
  std::string s(bytes, ' ');
  quint32 x = 12345;
  for (char& c : s) {
    x = x * 1664525u + 1013904223u;
    c = char(' ' + (x >> 24) % 94);
  }
  return s;
}

std::vector<Line> readAll(const QString& path, qint64 from, qint64 to, TranscriptLineReader::Piece piece = {}) {
  TranscriptLineReader reader;
  std::vector<Line> lines;
  const int fd = TranscriptLineReader::open(path);
  EXPECT_GE(fd, 0);
  const TranscriptLineReader::Result r = reader.read(
      fd, from, to,
      [&](std::string_view line, std::size_t readable, qint64 at) {
        EXPECT_GE(readable, line.size() + TranscriptLineReader::kPadding);
        lines.push_back({std::string(line), at});
      },
      piece);
  ::close(fd);
  EXPECT_TRUE(r.ok);
  return lines;
}

// Gives back what earlier tests left in the long-line slots (reads that need none), so that a
// test's peak counts its own lines only.
void startWithoutLongLineMemory(const QTemporaryDir& dir) {
  const QString small = dir.filePath("release.jsonl");
  testenv::writeFile(small, "a\nb\n");
  for (int i = 0; i < LongLineBuffer::kIdleReads; ++i) readAll(small, 0, 4);
  ASSERT_EQ(LongLineBuffer::held(), 0u);
  LongLineBuffer::resetPeak();
}

}  // namespace

TEST(TranscriptLineReader, ASixMegabyteLineCutAtEveryChunkBoundaryArrivesWhole) {
  constexpr qint64 kChunk = TranscriptLineReader::kChunk;
  const std::string big = longLine(6'000'000);
  QTemporaryDir dir;
  startWithoutLongLineMemory(dir);
  // The line starts on, just before and just after a chunk boundary, so its end and its newline
  // fall on either side of one too.
  for (const qint64 lead : {qint64(0), kChunk - 3, kChunk - 2, kChunk - 1, kChunk + 5}) {
    const std::string prefix = lead == 0 ? std::string() : std::string(std::size_t(lead - 1), 'p') + "\n";
    const std::string bytes = prefix + big + "\nafter\n";
    const QString path = dir.filePath(QStringLiteral("t%1.jsonl").arg(lead));
    testenv::writeFile(path, QByteArray::fromStdString(bytes));
    const qint64 size = qint64(bytes.size());
    std::vector<Line> expected;
    if (lead > 0) expected.push_back({prefix.substr(0, prefix.size() - 1), 0});
    expected.push_back({big, lead});
    expected.push_back({"after", lead + qint64(big.size()) + 1});
    ASSERT_EQ(readAll(path, 0, size), expected) << lead;
    if (lead != 0) continue;
    // Read as two pieces cut at each chunk boundary inside the line: the line comes once, whole.
    for (qint64 cut = kChunk; cut < qint64(big.size()); cut += kChunk) {
      std::vector<Line> lines = readAll(path, 0, size, {cut, false});
      const std::vector<Line> second = readAll(path, cut, size, {-1, true});
      lines.insert(lines.end(), second.begin(), second.end());
      ASSERT_EQ(lines, expected) << cut;
    }
  }
  // Nothing past one line's geometric growth was ever held, and no more than the keep bound stays.
  EXPECT_LE(LongLineBuffer::peakHeld(), 2 * big.size());
  EXPECT_LE(LongLineBuffer::held(), LongLineBuffer::kKeptAtMost);
}

TEST(TranscriptLineReader, ALineOver64MegabytesIsSkippedWithoutBeingHeld) {
  LongLineBuffer::resetPeak();
  QTemporaryDir dir;
  const QString path = dir.filePath("t.jsonl");
  // A sparse file: "a", then 65 MB of zero bytes (no newline) as one line, then "b".
  constexpr qint64 kLong = qint64(65) << 20;
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a\n");
    ASSERT_TRUE(file.seek(2 + kLong));
    file.write("\nb\n");
  }
  const std::vector<Line> lines = readAll(path, 0, QFileInfo(path).size());
  EXPECT_EQ(lines, (std::vector<Line>{{"a", 0}, {"b", 2 + kLong + 1}}));
  EXPECT_LE(LongLineBuffer::peakHeld(), LongLineBuffer::kBudget);
  EXPECT_LE(LongLineBuffer::held(), LongLineBuffer::kKeptAtMost);
}

TEST(TranscriptLineReader, ReadersOnManyThreadsShareAFewLongLineBuffers) {
  const std::string big = longLine(3'000'000);
  QTemporaryDir dir;
  startWithoutLongLineMemory(dir);
  const QString path = dir.filePath("t.jsonl");
  testenv::writeFile(path, QByteArray::fromStdString("x\n" + big + "\ny\n" + big + "\n" + big + "\nz\n"));
  const qint64 size = QFileInfo(path).size();
  constexpr int kThreads = 8;
  std::vector<std::size_t> counts(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round)
        for (const Line& l : readAll(path, 0, size)) counts[std::size_t(i)] += l.text == big;
    });
  for (std::thread& t : threads) t.join();
  for (const std::size_t count : counts) EXPECT_EQ(count, 9u);
  // Eight readers of 3 MB lines at once held a slot's growth for each slot, not eight.
  EXPECT_LE(LongLineBuffer::peakHeld(), std::size_t(LongLineBuffer::kSlots) * 2 * big.size());
  EXPECT_GT(LongLineBuffer::held(), 0u);  // kept for the next long line
  // Reads that need no long line give the kept buffer back after a while.
  const QString small = dir.filePath("small.jsonl");
  testenv::writeFile(small, "a\nb\n");
  for (int i = 0; i < LongLineBuffer::kIdleReads; ++i) readAll(small, 0, 4);
  EXPECT_EQ(LongLineBuffer::held(), 0u);
}

TEST(TranscriptLineReader, LinesPastAnOrdinarySlotMoveIntoTheFirstWhileOthersRead) {
  // 3 MB lines fit an ordinary slot; 20 MB lines outgrow it and move into the first slot, copied
  // while other threads hold and grow the rest. Every line arrives whole and in place.
  const std::string mid = longLine(3'000'000);
  const std::string huge = longLine(20'000'000);
  static_assert(20'000'000 > LongLineBuffer::kOrdinary);
  QTemporaryDir dir;
  const QString midPath = dir.filePath("mid.jsonl");
  const QString hugePath = dir.filePath("huge.jsonl");
  testenv::writeFile(midPath, QByteArray::fromStdString(mid + "\n" + mid + "\nm\n"));
  testenv::writeFile(hugePath, QByteArray::fromStdString("h\n" + huge + "\n" + mid + "\n" + huge + "\n"));
  const std::vector<Line> midLines{{mid, 0}, {mid, qint64(mid.size()) + 1}, {"m", 2 * qint64(mid.size()) + 2}};
  const std::vector<Line> hugeLines{{"h", 0},
                                    {huge, 2},
                                    {mid, 3 + qint64(huge.size())},
                                    {huge, 4 + qint64(huge.size() + mid.size())}};
  LongLineBuffer::resetPeak();
  constexpr int kThreads = 6;
  std::vector<int> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      const bool readsHuge = i % 2 == 0;
      const QString& path = readsHuge ? hugePath : midPath;
      const std::vector<Line>& expected = readsHuge ? hugeLines : midLines;
      for (int round = 0; round < 2; ++round)
        wrong[std::size_t(i)] += readAll(path, 0, QFileInfo(path).size()) != expected;
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(wrong[std::size_t(i)], 0) << i;
  EXPECT_LE(LongLineBuffer::peakHeld(), LongLineBuffer::kBudget);
  EXPECT_LE(LongLineBuffer::held(), LongLineBuffer::kKeptAtMost);
}

namespace {

// Takes long lines part by part as the scanner's parser does, keeping each ended line's offset
// and bytes (the overlaps dropped) and its length as the reader gives it.
struct PartsTaker : TranscriptLineReader::LongLines {
  std::vector<Line> lines;
  std::vector<qint64> lengths;
  std::size_t overlapWrong = 0;  // parts that did not start with the previous part's overlap
  std::function<bool(const Line&)> whole;  // which lines it asks for whole
  Line current;
  std::string pendingOverlap;

  bool begin(qint64 at, std::string_view head) override {
    EXPECT_GT(head.size(), TranscriptLineReader::kOverlap);
    current = {std::string(), at};
    pendingOverlap.clear();
    return !head.starts_with('A');  // declined: assembled
  }
  void part(std::string_view bytes, std::size_t until, bool last) override {
    if (bytes.substr(0, pendingOverlap.size()) != pendingOverlap) ++overlapWrong;
    current.text += std::string(bytes.substr(0, last ? bytes.size() : until));
    pendingOverlap = last ? std::string() : std::string(bytes.substr(until));
    if (!last && pendingOverlap.size() != TranscriptLineReader::kOverlap) ++overlapWrong;
  }
  bool wantWhole(qint64 at, qint64 length) override {
    EXPECT_EQ(at, current.at);
    lines.push_back(current);
    lengths.push_back(length);
    return whole(current);
  }
};

}  // namespace

TEST(TranscriptLineReader, LinesPastAChunkArriveInPartsOrWholeWhenAskedWithoutABuffer) {
  // Lines shorter than a chunk come whole as ever; longer ones come in parts, and whole (read
  // again) only when the taker asks; one it declines at its start is assembled; one over the limit
  // comes neither way.
  constexpr qint64 kLimit = 40'000;
  const std::string big = longLine(30'000), asked = "W" + longLine(3'000), tooLong(kLimit + 1, 'T');
  const std::string declined = "A" + longLine(5'000);
  const std::string bytes =
      "a\n" + big + "\nbb\n" + asked + "\n" + tooLong + "\n" + big + "\nc\n" + declined + "\n" + big;
  QTemporaryDir dir;
  startWithoutLongLineMemory(dir);
  const QString path = dir.filePath("t.jsonl");
  testenv::writeFile(path, QByteArray::fromStdString(bytes));
  const qint64 size = qint64(bytes.size());
  const qint64 bigAt = 2, askedAt = bigAt + qint64(big.size()) + 4, tooLongAt = askedAt + qint64(asked.size()) + 1;
  const qint64 secondBigAt = tooLongAt + kLimit + 2;
  for (const qint64 chunk : {1, 7, 255, 256, 257, 1000, 4096}) {
    for (const qint64 cut : {qint64(0), bigAt + 1, askedAt, askedAt + 300, secondBigAt + 5}) {
      TranscriptLineReader reader(chunk, kLimit);
      PartsTaker taker;
      taker.whole = [](const Line& l) { return l.text.starts_with('W'); };
      std::vector<Line> lines;
      qint64 end = -1;
      const int fd = TranscriptLineReader::open(path);
      ASSERT_GE(fd, 0);
      std::vector<std::pair<qint64, TranscriptLineReader::Piece>> pieces{{0, {cut > 0 ? cut : -1, false}}};
      if (cut > 0) pieces.push_back({cut, {-1, true}});
      for (const auto& [from, piece] : pieces) {
        const TranscriptLineReader::Result r = reader.read(
            fd, from, size,
            [&](std::string_view line, std::size_t readable, qint64 at) {
              EXPECT_GE(readable, line.size() + TranscriptLineReader::kPadding);
              lines.push_back({std::string(line), at});
            },
            piece, &taker);
        EXPECT_TRUE(r.ok);
        end = std::max(end, r.end);
      }
      ::close(fd);
      const std::string where = "chunk " + std::to_string(chunk) + " cut " + std::to_string(cut);
      // Lines longer than the chunk buffer (two chunks, or a chunk and the overlap) come in parts;
      // those here are either that long or no longer than a chunk or the overlap.
      const std::size_t partsFrom = std::size_t(chunk) + std::max<std::size_t>(std::size_t(chunk), TranscriptLineReader::kOverlap);
      std::vector<Line> expectedWhole, expectedParts;
      const qint64 cAt = secondBigAt + qint64(big.size()) + 1;
      for (const Line& l : std::vector<Line>{{"a", 0}, {big, bigAt}, {"bb", askedAt - 3}, {asked, askedAt},
                                             {big, secondBigAt}, {"c", cAt}, {declined, cAt + 2}}) {
        const bool parts = l.text.size() > partsFrom && !l.text.starts_with('A');
        if (!parts || l.text.starts_with('W')) expectedWhole.push_back(l);
        if (parts) expectedParts.push_back(l);
      }
      EXPECT_EQ(lines, expectedWhole) << where;
      EXPECT_EQ(taker.lines, expectedParts) << where;
      EXPECT_EQ(taker.overlapWrong, 0u) << where;
      std::vector<qint64> lengths;
      for (const Line& l : expectedParts) lengths.push_back(qint64(l.text.size()));
      EXPECT_EQ(taker.lengths, lengths) << where;
      EXPECT_EQ(end, size - qint64(big.size())) << where;
    }
  }
  // Only the lines asked for whole or declined were ever held: the others were never assembled.
  EXPECT_LT(LongLineBuffer::peakHeld(), big.size());
}
