#include "session_query_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using nlohmann::json;

namespace {

json errorObject(const std::string& message) {
  return {{"error", message}};
}

bool needsName(const std::string& op) {
  return op == "activity" || op == "cost" || op == "files";
}

}  // namespace

SessionQueryTestServer::SessionQueryTestServer(std::string socketPath, Behaviour behaviour)
    : path_(std::move(socketPath)), behaviour_(behaviour) {
  ::unlink(path_.c_str());
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (listenFd_ < 0 || path_.size() >= sizeof address.sun_path)
    throw std::runtime_error("cannot create the test session-query socket");
  std::memcpy(address.sun_path, path_.data(), path_.size());
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 8) != 0)
    throw std::runtime_error("cannot listen on " + path_);
  ::chmod(path_.c_str(), 0600);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  thread_ = std::thread([this] { run(); });
}

SessionQueryTestServer::~SessionQueryTestServer() {
  const char byte = 'x';
  (void)!::write(stopPipe_[1], &byte, 1);
  thread_.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
  ::unlink(path_.c_str());
}

std::string SessionQueryTestServer::defaultSocketPath() {
  const std::string folder = std::string(std::getenv("HOME")) + "/.ambrel";
  ::mkdir(folder.c_str(), 0700);
  return folder + "/sessions.sock";
}

std::string SessionQueryTestServer::answer(const std::string& request) {
  const json parsed = json::parse(request, nullptr, false);
  json reply;
  if (!parsed.is_object() || !parsed.contains("op") || !parsed["op"].is_string()) {
    reply = errorObject("malformed request: expected a JSON object with an `op` field");
  } else {
    const std::string op = parsed["op"];
    static const char* const kOps[] = {
        "list",          "activity",        "cost",        "files",         "conflicts",
        "group_context", "user_scratchpad", "group_note",  "terminal_read", "terminal_write",
        "lease_acquire", "lease_release",   "lease_status"};
    bool known = false;
    for (const char* k : kOps) known = known || op == k;
    const bool hasName = parsed.contains("name") && parsed["name"].is_string();
    if (!known) {
      reply = errorObject("op desconhecida: " + op);
    } else if (op == "list") {
      reply = {{"sessions",
                json::array({{{"name", "alpha"}, {"status", "working"}, {"project", "café"}},
                             {{"name", "beta"}, {"status", "waiting"}, {"project", "api"}}})}};
    } else if (needsName(op) && !hasName) {
      reply = errorObject("missing `name`");
    } else if (needsName(op) && parsed["name"] == "nobody") {
      reply = errorObject("no session found named: nobody");
    } else {
      reply = {{"op", op}, {"received", parsed}};
    }
  }
  return reply.dump() + "\n";
}

void SessionQueryTestServer::setScript(std::vector<std::string> pieces) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_ = std::move(pieces);
}

std::vector<json> SessionQueryTestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool SessionQueryTestServer::waitReadable(int fd) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

void SessionQueryTestServer::run() {
  while (waitReadable(listenFd_)) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    serve(fd);
    ::close(fd);
  }
}

void SessionQueryTestServer::serve(int fd) {
  if (behaviour_ == Behaviour::CloseAtOnce) return;
  std::string request;
  char chunk[8192];
  while (request.find('\n') == std::string::npos && waitReadable(fd)) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    request.append(chunk, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const json parsed = json::parse(request, nullptr, false);
    requests_.push_back(parsed.is_discarded() ? json(request) : parsed);
  }
  switch (behaviour_) {
    case Behaviour::Answer: {
      const std::string reply = answer(request);
      (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      break;
    }
    case Behaviour::Scripted: {
      std::vector<std::string> pieces;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pieces = script_;
      }
      for (const std::string& piece : pieces) {
        (void)!::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        // Apart in time, so the client sees them as separate reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      break;
    }
    case Behaviour::Silent: waitReadable(stopPipe_[0]); break;
    case Behaviour::CloseAtOnce: break;
  }
}
