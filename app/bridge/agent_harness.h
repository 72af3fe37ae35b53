// Which agent command-line tool a card runs.
#pragma once

#include <QJsonValue>
#include <QString>
#include <array>
#include <optional>

enum class AgentHarness { claudeCode };

namespace AgentHarnesses {

inline constexpr std::array<AgentHarness, 1> allCases{AgentHarness::claudeCode};

QString rawValue(AgentHarness harness);
// Exact, case-sensitive match of a raw value.
std::optional<AgentHarness> fromRawValue(const QString& text);
// Encoded as its raw value, a JSON string; decodes only from a JSON string of the table.
inline QJsonValue toJson(AgentHarness harness) { return rawValue(harness); }
std::optional<AgentHarness> fromJson(const QJsonValue& value);

}  // namespace AgentHarnesses
