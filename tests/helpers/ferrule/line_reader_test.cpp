// Reading bounded lines from a descriptor, and the UTF-8 repair of what was read.
#include "ferrule/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "ferrule/utf8.h"

namespace {

using Result = LineReader::Result;

struct Pipe {
  int fds[2];
  Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    closeWriter();
    ::close(fds[0]);
  }
  void closeWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
};

// Everything the reader yields for this input, with "<long>" for a dropped line and "<end>".
std::vector<std::string> readAll(const std::string& input, size_t maxLine) {
  Pipe pipe;
  std::thread writer([&] {
    size_t at = 0;
    while (at < input.size()) {
      const ssize_t n = ::write(pipe.fds[1], input.data() + at, input.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    pipe.closeWriter();
  });
  LineReader reader(pipe.fds[0], maxLine);
  std::vector<std::string> got;
  std::string line;
  for (;;) {
    const Result r = reader.next(line);
    if (r == Result::End) break;
    got.push_back(r == Result::TooLong ? "<long>" : line);
  }
  got.push_back("<end>");
  writer.join();
  return got;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, SplitsLinesAndRemovesTheirEnds) {
  EXPECT_EQ(readAll("a\nb\r\n\n\r\nlast", 100), (Lines{"a", "b", "", "", "last", "<end>"}));
  EXPECT_EQ(readAll("", 100), (Lines{"<end>"}));
  EXPECT_EQ(readAll("only\n", 100), (Lines{"only", "<end>"}));
  EXPECT_EQ(readAll("mid\rdle\n", 100), (Lines{"mid\rdle", "<end>"}));
}

TEST(LineReaderTest, DropsALineOverTheBoundAndGoesOnWithTheNext) {
  EXPECT_EQ(readAll("0123456789\n01234567890\nok\n", 10),
            (Lines{"0123456789", "<long>", "ok", "<end>"}));
  // The CR of a CR LF does not count against the bound.
  EXPECT_EQ(readAll("0123456789\r\n", 10), (Lines{"0123456789", "<end>"}));
  EXPECT_EQ(readAll("0123456789\r\r\n", 10), (Lines{"<long>", "<end>"}));
  // A line far longer than the read buffer, then a good one; and an endless last line.
  const std::string huge(3 * 1024 * 1024, 'x');
  EXPECT_EQ(readAll(huge + "\nafter\n" + huge, 1000),
            (Lines{"<long>", "after", "<long>", "<end>"}));
}

TEST(LineReaderTest, WaitsOnANonBlockingDescriptorInsteadOfEnding) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(pipe.fds[1], "late\n", 5), 5);
    pipe.closeWriter();
  });
  LineReader reader(pipe.fds[0], 100);
  std::string line;
  EXPECT_EQ(reader.next(line), Result::Line);
  EXPECT_EQ(line, "late");
  EXPECT_EQ(reader.next(line), Result::End);
  writer.join();
}

TEST(Utf8Test, ReplacesIllFormedSequencesAndKeepsGoodText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"ação ✓ 🚀", "ação ✓ 🚀"},
      {"a\xFFz", "a\uFFFDz"},
      {"\xC3", "\uFFFD"},                                // cut short at the end
      {"\xE2\x82z", "\uFFFDz"},                          // one maximal subpart, one replacement
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x9A", "\uFFFD"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Utf8::sanitized(input), expected);
    EXPECT_EQ(Utf8::isValid(input), input == expected);
  }
}

}  // namespace
