#include "ferrule/mcp_server.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ferrule/channel_mode.h"
#include "ferrule/line_reader.h"
#include "ferrule/message_handler.h"
#include "ferrule/output.h"
#include "ferrule/process_values.h"
#include "ferrule/session_query_client.h"
#include "ferrule/utf8.h"

namespace McpServer {

void readMessages(int inputFd, MessageHandler& handler, size_t maxLineBytes) {
  LineReader reader(inputFd, maxLineBytes);
  std::string line;
  for (;;) {
    switch (reader.next(line)) {
      case LineReader::Result::End: return;
      case LineReader::Result::TooLong: handler.rejectOverlongLine(maxLineBytes); break;
      case LineReader::Result::Line:
        if (line.empty()) break;
        if (Utf8::isValid(line))
          handler.handleLine(line);
        else
          handler.handleLine(Utf8::sanitized(line));
        break;
    }
  }
}

void runServer(ProcessValues& values) {
  const char* flag = std::getenv("ZB_TOOLS_ONLY");
  if (!flag || std::strcmp(flag, "1") != 0) ChannelMode::run(values);

  Output& output = Output::standard();
  const SessionQueryClient client;
  MessageHandler handler(output, values, client);
  // The reader owns the protocol; the main thread only waits for it to see end of input.
  std::thread reader([&handler] { readMessages(STDIN_FILENO, handler); });
  output.logErr("ambrel MCP em modo só-tools (v" + std::string(ProcessValues::SERVER_VERSION) +
                ") — sem canal HTTP");
  reader.join();
  std::exit(0);
}

}  // namespace McpServer
