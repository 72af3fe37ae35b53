// One fuzz input is one connection to the push endpoint: its first bytes choose how the rest is
// cut into reads (and whether the peer then closes), the rest is the request. Whatever comes,
// there is at most one answer, its status is one the endpoint gives, and its Content-Length is
// the size of its body.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "ferrule/http_conn.h"
#include "ferrule/process_values.h"

namespace {

const std::set<std::string> kStatuses = {
    "200 OK", "400 Bad Request", "401 Unauthorized", "403 Forbidden", "404 Not Found",
    "413 Payload Too Large", "431 Request Header Fields Too Large", "503 Service Unavailable"};

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProcessValues values;
  static const bool once = [] {
    values.channelPort = 4321;
    values.instanceID = "fuzz";
    return true;
  }();
  (void)once;
  if (size < 2) return 0;
  // The first byte: the token set or not, and whether the peer closes at the end; the second
  // seeds the sizes of the reads.
  values.channelToken = (data[0] & 1) ? std::optional<std::string>("t0k") : std::nullopt;
  const bool peerCloses = data[0] & 2;
  uint32_t seed = data[1] + 1u;
  std::string_view request(reinterpret_cast<const char*>(data + 2), size - 2);

  HTTPConn conn;
  bool complete = false;
  while (!request.empty() && !complete) {
    seed = seed * 1103515245u + 12345u;
    const size_t take = std::min<size_t>(request.size(), 1 + (seed >> 16) % 97);
    complete = conn.receive(request.substr(0, take), false);
    request.remove_prefix(take);
  }
  if (!complete) {
    if (!peerCloses) return 0;  // still waiting for bytes: no answer yet
    check(conn.receive({}, true));
  }
  const std::optional<HTTPConn::Answer> answer = conn.complete(values);
  check(answer.has_value());
  check(kStatuses.count(answer->status) == 1);
  check(!conn.complete(values).has_value());
  const std::string bytes = HTTPConn::respond(answer->status, answer->body);
  const std::string_view lengthName = "\r\nContent-Length: ";
  const size_t at = bytes.find(lengthName);
  const size_t headerEnd = bytes.find("\r\n\r\n");
  check(at != std::string::npos && headerEnd != std::string::npos);
  const size_t declared = std::strtoul(bytes.c_str() + at + lengthName.size(), nullptr, 10);
  check(declared == bytes.size() - headerEnd - 4);
  check(!answer->push || answer->status == "200 OK");
  return 0;
}
