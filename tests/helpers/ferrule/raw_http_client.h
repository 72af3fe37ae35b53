// A raw TCP client for the push endpoint: it writes exactly the bytes a case gives, in the pieces
// the case gives, and reads the whole answer until the server closes. curl would normalise the
// requests these tests need to be malformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RawHttpResponse {
  bool answered = false;  // some bytes came back before the server closed
  bool closed = false;    // the server closed the connection within the time
  std::string raw;
  std::string statusLine;  // "200 OK"
  std::string contentLength;
  std::string body;
};

class RawHttpClient {
 public:
  // Connects to 127.0.0.1:port; check connected().
  explicit RawHttpClient(uint16_t port);
  ~RawHttpClient();
  RawHttpClient(const RawHttpClient&) = delete;
  RawHttpClient& operator=(const RawHttpClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Writes the pieces one by one, pausing `pauseMs` between them.
  bool send(const std::vector<std::string>& pieces, int pauseMs = 0);
  bool send(const std::string& bytes) { return send(std::vector<std::string>{bytes}); }
  void halfClose();
  // Reads until the server closes or `timeoutMs` passes, then parses what came.
  RawHttpResponse read(int timeoutMs = 30000);

  // One request in one write, the whole answer.
  static RawHttpResponse exchange(uint16_t port, const std::string& bytes, bool halfClose = false);

 private:
  int fd_ = -1;
};
