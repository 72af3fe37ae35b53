// What runs in a card: the agent CLI of a harness, or the user's login shell.
#pragma once

#include "bridge/agent_harness.h"

struct CockpitProgram {
  enum class Kind { agent, shell };
  Kind kind = Kind::shell;
  AgentHarness harness = AgentHarness::claudeCode;  // meaningful for agents only

  static CockpitProgram agent(AgentHarness harness = AgentHarness::claudeCode) { return {Kind::agent, harness}; }
  static CockpitProgram shell() { return {Kind::shell, AgentHarness::claudeCode}; }
  bool isAgent() const { return kind == Kind::agent; }
  bool isShell() const { return kind == Kind::shell; }

  bool operator==(const CockpitProgram& other) const {
    return kind == other.kind && (kind == Kind::shell || harness == other.harness);
  }
};
