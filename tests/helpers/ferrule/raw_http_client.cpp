#include "raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "ferrule/fd_writer.h"

RawHttpClient::RawHttpClient(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawHttpClient::~RawHttpClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawHttpClient::send(const std::vector<std::string>& pieces, int pauseMs) {
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (!FdWriter::sendAll(fd_, pieces[i])) return false;
  }
  return true;
}

void RawHttpClient::halfClose() { ::shutdown(fd_, SHUT_WR); }

RawHttpResponse RawHttpClient::read(int timeoutMs) {
  RawHttpResponse response;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[65536];
  while (fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      response.closed = true;
      break;
    }
    response.raw.append(buffer, static_cast<size_t>(n));
  }
  response.answered = !response.raw.empty();
  const size_t lineEnd = response.raw.find("\r\n");
  if (response.raw.rfind("HTTP/1.1 ", 0) == 0 && lineEnd != std::string::npos)
    response.statusLine = response.raw.substr(9, lineEnd - 9);
  const size_t headerEnd = response.raw.find("\r\n\r\n");
  if (headerEnd != std::string::npos) {
    response.body = response.raw.substr(headerEnd + 4);
    const std::string headers = response.raw.substr(0, headerEnd + 2);
    const std::string name = "\r\nContent-Length: ";
    const size_t at = headers.find(name);
    if (at != std::string::npos)
      response.contentLength =
          headers.substr(at + name.size(), headers.find("\r\n", at + name.size()) - at - name.size());
  }
  return response;
}

RawHttpResponse RawHttpClient::exchange(uint16_t port, const std::string& bytes, bool halfClose) {
  RawHttpClient client(port);
  if (!client.connected() || !client.send(bytes)) return {};
  if (halfClose) client.halfClose();
  return client.read();
}
