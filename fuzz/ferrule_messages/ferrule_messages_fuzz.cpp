// One fuzz input is the whole of ferrule's standard input: it is split into bounded lines and
// each line handled as an MCP message. Replies go to /dev/null; tool calls find no app.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ferrule/mcp_server.h"
#include "ferrule/message_handler.h"
#include "ferrule/output.h"
#include "ferrule/process_values.h"
#include "ferrule/session_query_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  static Output output(sink, sink);
  static ProcessValues values;
  static const SessionQueryClient client("/nonexistent/ferrule-fuzz/sessions.sock");
  static MessageHandler handler(output, values, client);
  static const bool once = [] { return ::setenv("ZB_TOOLS_ONLY", "1", 1) == 0; }();
  (void)once;

  int fds[2];
  if (::pipe(fds) != 0) return 0;
  // Small inputs fit the pipe; larger ones are cut to what it takes without blocking.
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fds[1], data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fds[1]);
  McpServer::readMessages(fds[0], handler, 4096);
  ::close(fds[0]);
  return 0;
}
