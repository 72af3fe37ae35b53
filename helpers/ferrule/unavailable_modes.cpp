#include "ferrule/unavailable_modes.h"

#include <cstdlib>

#include "ferrule/output.h"

namespace UnavailableModes {
namespace {

[[noreturn]] void refuse(const char* what) {
  Output::standard().logErr(std::string("✗ ferrule: ") + what + " is not available yet");
  std::exit(1);
}

}  // namespace

void runChannelMode() {
  Output::standard().logErr(
      "✗ ferrule: channel mode (the loopback push endpoint) is not available yet; "
      "set ZB_TOOLS_ONLY=1 to run the tools-only MCP server");
  std::exit(1);
}

void runInstallCLI() {
  refuse("install-cli (the ambrel-claude installer)");
}

void runLaunch(bool, const std::vector<std::string>&) {
  refuse("launch (the ambrel-claude launcher)");
}

}  // namespace UnavailableModes
