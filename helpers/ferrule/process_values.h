// The process-wide values ferrule sets at start, before any thread exists, and reads later.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ProcessValues {
  static constexpr std::string_view SERVER_NAME = "ambrel";
  static constexpr std::string_view SERVER_VERSION = "0.2.0";
  static constexpr std::string_view DEFAULT_PROTOCOL = "2025-06-18";

  // ZB_INSTANCE when set (even empty), else a fresh upper-case UUID.
  std::string instanceID;
  // ZB_LAUNCH_CWD when set, else the current directory.
  std::string launchCwd;
  // The last path component of launchCwd.
  std::string projectName;
  // ZB_CHANNEL_PORT as a decimal port; 0 when unset or malformed.
  uint16_t requestedPort = 0;
  // The port the loopback listener got; 0 until it is ready.
  std::atomic<uint16_t> channelPort{0};
  // The channel token of this session, set once in channel mode.
  std::optional<std::string> channelToken;
  // The launcher's instance id and pseudo-terminal master descriptor.
  std::string gInstance;
  int gMaster = -1;

  // Reads ZB_INSTANCE, then ZB_LAUNCH_CWD, then ZB_CHANNEL_PORT.
  static void initialise(ProcessValues& values);
  static ProcessValues& shared();

  // "8123" and "+8123" give 8123; anything else outside 0..65535 or not a number gives 0.
  static uint16_t parsePort(const char* text);
  // "/a/b" and "/a/b/" give "b"; "/" gives "/"; "" gives "".
  static std::string lastPathComponent(std::string_view path);
  // A random version-4 UUID in its 36-character upper-case form.
  static std::string makeUUID();
};
