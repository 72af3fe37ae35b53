// What the launcher tests share: a home with the fake agent planted as `claude` on PATH, a
// project folder, and readers of what the fake and the launcher leave in the home.
#pragma once

#include <sys/types.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct LauncherFixture {
  // A fresh home whose bin/ holds the fake agent as `claude`, and its folder proj/.
  LauncherFixture();

  std::string home;
  std::string bin;
  std::string folder;

  // HOME, PATH (bin first, no /usr/local/bin), the test's ZB_ variables unset; `extra` on top.
  std::map<std::string, std::optional<std::string>> environment(
      std::map<std::string, std::optional<std::string>> extra = {}) const;

  // The fake's record ~/.fake-claude/<pid>.json once it exists, with its pid; null otherwise.
  nlohmann::json fakeRecord(int timeoutMs = 20000) const;
  pid_t fakePid() const;
  // The --mcp-config document the fake read, parsed.
  nlohmann::json mcpConfig() const;
  // The env of its one server.
  nlohmann::json serverEnv() const;
  // What the fake's MCP server "ambrel" wrote on standard output and standard error so far.
  std::string serverOutput() const;
  std::string serverErrors() const;
  // What the fake received as keystrokes so far.
  std::string fakeInput() const;
};

// The parent of a process, from /proc.
pid_t parentOf(pid_t pid);
