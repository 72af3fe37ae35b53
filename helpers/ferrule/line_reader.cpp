#include "ferrule/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kChunkBytes = 64 * 1024;
}

LineReader::LineReader(int fd, size_t maxLineBytes)
    : fd_(fd), maxLineBytes_(maxLineBytes), buffer_(kChunkBytes) {}

bool LineReader::fill() {
  if (ended_) return false;
  start_ = end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      end_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An inherited non-blocking descriptor: wait for input instead of spinning.
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    ended_ = true;
    return false;
  }
}

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  bool tooLong = false;
  bool any = false;
  for (;;) {
    if (start_ == end_ && !fill()) {
      if (tooLong) return Result::TooLong;
      if (!any) return Result::End;
      break;  // the last line had no line feed
    }
    any = true;
    const char* from = buffer_.data() + start_;
    const size_t available = end_ - start_;
    const void* lf = std::memchr(from, '\n', available);
    const size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - from) : available;
    if (!tooLong) {
      if (line.size() + take > maxLineBytes_ + 1) {  // +1: room for a CR before the LF
        tooLong = true;
        line.clear();
        line.shrink_to_fit();
      } else {
        line.append(from, take);
      }
    }
    start_ += take;
    if (lf) {
      ++start_;
      break;
    }
  }
  if (tooLong) return Result::TooLong;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxLineBytes_) {
    line.clear();
    return Result::TooLong;
  }
  return Result::Line;
}
