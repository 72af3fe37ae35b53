// The template a vault was made from. The last four kinds point the agent at another model
// endpoint (gateway-kind vaults); a vault without a kind behaves as `generic`.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class VaultKind { generic, openRouter, gateway, bedrock, vertex };

namespace VaultKinds {

inline constexpr std::array<VaultKind, 5> allCases{VaultKind::generic, VaultKind::openRouter, VaultKind::gateway,
                                                   VaultKind::bedrock, VaultKind::vertex};
// The case name ("generic", "openRouter", ...), the vault file's text form.
QString textForm(VaultKind kind);
// None for a text that names no case.
std::optional<VaultKind> fromText(const QString& text);
// openRouter, gateway, bedrock or vertex; never generic or no kind.
bool isGateway(const std::optional<VaultKind>& kind);

}  // namespace VaultKinds
