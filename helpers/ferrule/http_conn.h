// One connection of the loopback push endpoint, from its first byte to its one answer: the bytes
// received, the header block, the routes and checks, and the answer's bytes. It does no I/O of
// its own, so that the socket loop (PushEndpoint) and the fuzzer drive it alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ProcessValues;

class HTTPConn {
 public:
  // A header block (its closing CR LF CR LF included) may be this long.
  static constexpr size_t kMaxHeaderBytes = 16 * 1024;
  // A Content-Length may announce this much body.
  static constexpr int64_t kMaxBodyBytes = 1024 * 1024;
  // Reads take at most this much at a time.
  static constexpr size_t kReadBytes = 65536;

  struct Answer {
    std::string status;       // "200 OK"
    std::string body;         // the JSON body
    std::string consoleLine;  // empty when the case has none
    std::optional<std::string> push;  // the text to push into the session, for a push
  };

  // Takes the bytes of one read (`peerFinished` when the peer will send no more, or the read
  // failed). True once the request must be answered: the header block and the announced body
  // are in, the peer has finished, or a bound was passed.
  bool receive(std::string_view data, bool peerFinished);

  // True once the whole header block is in (and within its bound).
  bool headersIn() const { return bodyStart_.has_value() && !headersTooLarge_; }
  // True when the header block carried the channel's token.
  bool carriesToken(const ProcessValues& values) const;

  // The answer to what was received; the first call only (later calls give none).
  std::optional<Answer> complete(const ProcessValues& values);

  // The whole HTTP response for an answer.
  static std::string respond(const std::string& status, const std::string& body);

 private:
  void parseHeadersIfNeeded();
  void readHeaderLine(std::string_view line);
  std::string bodyText() const;
  Answer route(const ProcessValues& values) const;

  std::string buffer_;
  // Where the search for the end of the header block goes on at the next read.
  size_t searchFrom_ = 0;
  std::optional<size_t> bodyStart_;
  int64_t contentLength_ = 0;
  std::optional<std::string> token_;
  std::optional<std::string> origin_;
  std::optional<std::string> host_;
  std::string requestLine_;
  bool headersTooLarge_ = false;
  bool finished_ = false;
};

// Compares two texts in a time that depends on their length only, not on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);
