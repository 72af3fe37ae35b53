#include "bridge/agent_harness.h"

namespace AgentHarnesses {

QString rawValue(AgentHarness harness) {
  switch (harness) {
    case AgentHarness::claudeCode:
      return QStringLiteral("claude-code");
  }
  return {};
}

std::optional<AgentHarness> fromRawValue(const QString& text) {
  for (AgentHarness harness : allCases)
    if (rawValue(harness) == text) return harness;
  return std::nullopt;
}

std::optional<AgentHarness> fromJson(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return fromRawValue(value.toString());
}

}  // namespace AgentHarnesses
