// The modes of ferrule that this build does not have yet: the channel-mode server, the CLI
// installer and the launcher. Each says so on standard error and ends with status 1.
#pragma once

#include <string>
#include <vector>

namespace UnavailableModes {

[[noreturn]] void runChannelMode();
[[noreturn]] void runInstallCLI();
[[noreturn]] void runLaunch(bool take, const std::vector<std::string>& passthrough);

}  // namespace UnavailableModes
