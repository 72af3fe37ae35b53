// The user's state folder ~/.ambrel and the folders inside it that ferrule writes. Each call makes
// the folder when it is missing (mode 0700: it holds tokens and sockets) and returns its path.
#pragma once

#include <string>

namespace StateFolder {

// The home folder followed by "/.ambrel".
std::string stateDir();
// stateDir() + "/sessions": one registry file per channel-mode server.
std::string registryDir();
// stateDir() + "/mcp": the launcher's --mcp-config documents.
std::string mcpDir();
// stateDir() + "/channel.token".
std::string tokenPath();

// Creates `path` and any missing parent with `mode` (less the umask); an existing folder is left
// as it is. Errors are ignored: the file operations that follow report them.
void makeFolders(const std::string& path, unsigned mode = 0700);

}  // namespace StateFolder
