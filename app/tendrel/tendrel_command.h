// The slash commands a supervised card holds for confirmation: each throws the prompt cache away.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class TendrelCommand { compact, model, clear };

namespace TendrelCommands {

inline constexpr std::array<TendrelCommand, 3> allCases{TendrelCommand::compact, TendrelCommand::model,
                                                        TendrelCommand::clear};
QString rawValue(TendrelCommand command);  // "/compact", "/model", "/clear"
std::optional<TendrelCommand> fromRawValue(const QString& text);

}  // namespace TendrelCommands
