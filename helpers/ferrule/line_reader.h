// Reads lines from a file descriptor with a bound on their length, so that one endless line
// cannot exhaust memory. Blocks while no input is available, and never spins.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LineReader {
 public:
  enum class Result {
    Line,     // `line` holds one line, its LF or CR LF removed
    TooLong,  // a line longer than the bound was read and dropped up to its end
    End,      // end of input (or an unrecoverable read error)
  };

  LineReader(int fd, size_t maxLineBytes);

  // The next line. A last line without a line feed is still delivered before End.
  Result next(std::string& line);

  size_t maxLineBytes() const { return maxLineBytes_; }

 private:
  // Refills the buffer; false at end of input.
  bool fill();

  int fd_;
  size_t maxLineBytes_;
  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
};
