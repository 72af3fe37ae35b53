// The template a vault was made from. The last four kinds point the agent at another model
// endpoint (gateway-kind vaults); a vault without a kind behaves as `generic`.
#pragma once

#include <optional>

enum class VaultKind { generic, openRouter, gateway, bedrock, vertex };

namespace VaultKinds {

// openRouter, gateway, bedrock or vertex; never generic or no kind.
inline bool isGateway(const std::optional<VaultKind>& kind) { return kind && *kind != VaultKind::generic; }

}  // namespace VaultKinds
