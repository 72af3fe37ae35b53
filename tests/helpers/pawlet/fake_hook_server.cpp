#include "fake_hook_server.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

FakeHookServer::FakeHookServer(std::string path) : path_(std::move(path)) {
  reply_ = [](const std::string&) { return closeWithoutLine(); };
}

FakeHookServer::~FakeHookServer() {
  stopping_ = true;
  if (wakeFds_[1] >= 0) (void)::write(wakeFds_[1], "x", 1);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
  for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1]})
    if (fd >= 0) ::close(fd);
  ::unlink(path_.c_str());
}

bool FakeHookServer::start() {
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) return false;
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path_.data(), path_.size());
  ::unlink(path_.c_str());
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  ::chmod(path_.c_str(), 0600);
  if (::listen(listenFd_, 16) != 0) return false;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void FakeHookServer::setReply(std::function<Reply(const std::string&)> reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = std::move(reply);
}

std::vector<std::string> FakeHookServer::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void FakeHookServer::acceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    if (closeOnAccept_) {
      ::close(fd);
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

namespace {

// Reads up to the first newline; waits on the wake pipe too so the test can end at any time.
bool readUntil(int fd, int wakeFd, std::string& out, bool wantNewline) {
  char chunk[4096];
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return false;
    if (fds[1].revents) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return !wantNewline && n == 0;
    if (!wantNewline) continue;
    out.append(chunk, static_cast<size_t>(n));
    if (out.find('\n') != std::string::npos) {
      out.erase(out.find('\n'));
      return true;
    }
  }
}

}  // namespace

void FakeHookServer::serve(int fd) {
  std::string received;
  if (readUntil(fd, wakeFds_[0], received, true)) {
    std::function<Reply(const std::string&)> reply;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(received);
      reply = reply_;
    }
    const Reply answer = reply(received);
    for (size_t i = 0; i < answer.chunks.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      (void)::send(fd, answer.chunks[i].data(), answer.chunks[i].size(), MSG_NOSIGNAL);
    }
    if (answer.hold) {
      std::string ignored;
      readUntil(fd, wakeFds_[0], ignored, false);
    }
  }
  ::close(fd);
}
