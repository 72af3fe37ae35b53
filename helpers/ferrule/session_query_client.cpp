#include "ferrule/session_query_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "ferrule/ascii_text.h"
#include "ferrule/deadline.h"
#include "ferrule/home_folder.h"
#include "ferrule/utf8.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 16384;

const std::array<std::pair<const char*, const char*>, 13> kOperations = {{
    {"list_sessions", "list"},
    {"session_activity", "activity"},
    {"session_cost", "cost"},
    {"session_files", "files"},
    {"check_conflicts", "conflicts"},
    {"group_context", "group_context"},
    {"group_note", "group_note"},
    {"user_scratchpad", "user_scratchpad"},
    {"terminal_read", "terminal_read"},
    {"terminal_write", "terminal_write"},
    {"lease_acquire", "lease_acquire"},
    {"lease_release", "lease_release"},
    {"lease_status", "lease_status"},
}};

enum class Kind { String, Integer, Number, Boolean };

const std::array<std::pair<const char*, Kind>, 14> kArgumentKeys = {{
    {"name", Kind::String},
    {"text", Kind::String},
    {"doc", Kind::String},
    {"find", Kind::String},
    {"offset", Kind::Integer},
    {"limit", Kind::Integer},
    {"resource", Kind::String},
    {"reason", Kind::String},
    {"ttl_s", Kind::Number},
    {"session", Kind::String},
    {"outline", Kind::Boolean},
    {"section", Kind::String},
    {"terminal", Kind::String},
    {"lines", Kind::Integer},
}};

// A whole number as an integer (50 and 50.0 alike); none for 50.5, a string or a bool.
std::optional<json> wholeNumber(const json& value) {
  if (value.is_number_integer()) return value;
  if (!value.is_number_float()) return std::nullopt;
  const double d = value.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.007199254740992e15)
    return std::nullopt;
  return json(static_cast<int64_t>(d));
}

std::optional<json> copied(const json& value, Kind kind) {
  switch (kind) {
    case Kind::String: return value.is_string() ? std::optional<json>(value) : std::nullopt;
    case Kind::Integer: return wholeNumber(value);
    case Kind::Number: return value.is_number() ? std::optional<json>(value) : std::nullopt;
    case Kind::Boolean: return value.is_boolean() ? std::optional<json>(value) : std::nullopt;
  }
  return std::nullopt;
}



// Closes the socket on every path, exactly once.
struct SocketGuard {
  int fd;
  ~SocketGuard() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes the whole request; a peer that is gone only ends the write (MSG_NOSIGNAL, no SIGPIPE).
void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

enum class ReadEnd { Done, TimedOut };

// Reads until end of file, an error, or a buffer that ends in a line feed.
ReadEnd readReply(int fd, std::string& reply, Clock::time_point deadline) {
  char chunk[kReadChunk];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, Deadline::remainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ReadEnd::TimedOut;
    if (ready < 0) return ReadEnd::Done;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ReadEnd::Done;
    reply.append(chunk, static_cast<size_t>(n));
    if (reply.back() == '\n') return ReadEnd::Done;
  }
}

}  // namespace

SessionQueryClient::SessionQueryClient(std::string socketPath, std::chrono::milliseconds timeout)
    : socketPath_(std::move(socketPath)), timeout_(timeout) {}

std::string SessionQueryClient::sessionQuerySocket() {
  return HomeFolder::path() + "/.ambrel/sessions.sock";
}

std::optional<std::string> SessionQueryClient::operationFor(const std::string& toolName) {
  for (const auto& [tool, op] : kOperations)
    if (toolName == tool) return std::string(op);
  return std::nullopt;
}

json SessionQueryClient::requestFor(const std::string& op, const json& args, long callerPid) {
  json request = {{"op", op}};
  if (args.is_object()) {
    for (const auto& [key, kind] : kArgumentKeys) {
      const auto found = args.find(key);
      if (found == args.end()) continue;
      if (auto value = copied(*found, kind)) request[key] = std::move(*value);
    }
  }
  request["caller_pid"] = callerPid;
  return request;
}

std::string SessionQueryClient::callSessionTool(const std::string& name, const json& args) const {
  const auto op = operationFor(name);
  if (!op) return R"({"error":"unknown tool: )" + name + R"("})";

  std::string line;
  try {
    line = requestFor(*op, args, static_cast<long>(::getppid()))
               .dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception&) {
    return kEncodeFailedText;
  }
  line.push_back('\n');

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that does not fit is never cut short: that could reach some other socket.
  if (socketPath_.size() >= sizeof address.sun_path) return kNotRunningText;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());

  SocketGuard socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (socket.fd < 0) return kSocketFailedText;

  // The send time-out also bounds connect on a Unix socket whose listener's backlog is full.
  const auto deadline = Clock::now() + timeout_;
  timeval sendLimit{};
  sendLimit.tv_sec = static_cast<time_t>(timeout_.count() / 1000);
  sendLimit.tv_usec = static_cast<suseconds_t>((timeout_.count() % 1000) * 1000);
  ::setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);

  int connected;
  do {
    connected = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected < 0 && errno == EINTR);
  if (connected < 0) return errno == EAGAIN ? kTimedOutText : kNotRunningText;

  sendAll(socket.fd, line);

  std::string reply;
  if (readReply(socket.fd, reply, deadline) == ReadEnd::TimedOut) return kTimedOutText;
  if (reply.empty() || !Utf8::isValid(reply)) return kEmptyReplyText;
  return std::string(AsciiText::trimmed(reply));
}
