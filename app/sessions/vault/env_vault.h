// One vault as the cockpit reads it: its id and the template it was made from. Its variables and
// the rest of its fields come with the vault core.
#pragma once

#include <QString>
#include <optional>

#include "sessions/vault/vault_kind.h"

struct EnvVault {
  QString id;
  std::optional<VaultKind> kind;

  // Kind openRouter, gateway, bedrock or vertex.
  bool isGatewayKind() const { return VaultKinds::isGateway(kind); }
};
