#include "ferrule/channel_mode.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ferrule/channel_cleanup.h"
#include "ferrule/channel_registry.h"
#include "ferrule/mcp_server.h"
#include "ferrule/message_handler.h"
#include "ferrule/output.h"
#include "ferrule/private_file.h"
#include "ferrule/process_values.h"
#include "ferrule/push_endpoint.h"
#include "ferrule/session_query_client.h"
#include "ferrule/state_folder.h"

namespace ChannelMode {

void run(ProcessValues& values) {
  Output& output = Output::standard();
  const char* token = std::getenv("ZB_CHANNEL_TOKEN");
  if (!token || !*token) {
    output.logErr("✗ ZB_CHANNEL_TOKEN ausente — recusando subir o canal.");
    output.logErr("  Suba a sessão pelo comando 'ambrel-claude' (ele gera o token da sessão).");
    ChannelCleanup::finish(1);
  }
  values.channelToken = token;

  const std::string tokenPath = StateFolder::tokenPath();
  if (!PrivateFile::replace(tokenPath, token)) {
    output.logErr("✗ não consegui publicar o token em " + tokenPath + ".");
    ChannelCleanup::finish(1);
  }
  ChannelCleanup::setTokenPath(tokenPath);

  // Lives as long as the process: connection threads hold it until the _exit.
  auto* endpoint = new PushEndpoint(values, output);
  if (!endpoint->open(values.requestedPort)) {
    output.logErr("não consegui abrir listener (porta pedida: " +
                  std::to_string(values.requestedPort) + ")");
    ChannelCleanup::finish(1);
  }
  values.channelPort = endpoint->port();
  ChannelCleanup::setRegistryPath(ChannelRegistry::registryPath(values.instanceID));

  output.logErr("ambrel ferrule no ar (v" + std::string(ProcessValues::SERVER_VERSION) + ")");
  output.logErr("HTTP em 127.0.0.1:" + std::to_string(values.channelPort.load()) +
                " (projeto: " + values.projectName + ")");
  // Ready: from here a termination signal removes the entry, so the handler is in place before
  // the entry is there for anyone to see.
  ChannelCleanup::installSignalCleanup();
  ChannelRegistry::publishRegistry(values, output);

  // The reader starts once the files are in place, so its end never races their publication.
  auto* client = new SessionQueryClient();
  auto* handler = new MessageHandler(output, values, *client);
  std::thread([handler, &output] {
    McpServer::readMessages(STDIN_FILENO, *handler);
    output.logErr("stdin fechado — encerrando (canal morre com a sessão)");
    ChannelCleanup::finish(0);
  }).detach();

  const int error = endpoint->acceptLoop();
  output.logErr(std::string("listener falhou: ") + std::strerror(error));
  ChannelCleanup::finish(1);
}

}  // namespace ChannelMode
