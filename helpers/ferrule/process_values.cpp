#include "ferrule/process_values.h"

#include <limits.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void ProcessValues::initialise(ProcessValues& values) {
  const char* instance = std::getenv("ZB_INSTANCE");
  values.instanceID = instance ? std::string(instance) : makeUUID();

  if (const char* cwd = std::getenv("ZB_LAUNCH_CWD")) {
    values.launchCwd = cwd;
  } else {
    char buffer[PATH_MAX];
    values.launchCwd = ::getcwd(buffer, sizeof buffer) ? buffer : "";
  }
  values.projectName = lastPathComponent(values.launchCwd);
  values.requestedPort = parsePort(std::getenv("ZB_CHANNEL_PORT"));
}

ProcessValues& ProcessValues::shared() {
  static ProcessValues values;
  return values;
}

uint16_t ProcessValues::parsePort(const char* text) {
  if (!text) return 0;
  const char* p = text;
  if (*p == '+') ++p;
  if (*p == '\0') return 0;
  unsigned long value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    if (value > 65535) return 0;
  }
  return static_cast<uint16_t>(value);
}

std::string ProcessValues::lastPathComponent(std::string_view path) {
  if (path.empty()) return {};
  const size_t lastKept = path.find_last_not_of('/');
  if (lastKept == std::string_view::npos) return "/";
  path = path.substr(0, lastKept + 1);
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ProcessValues::makeUUID() {
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}
