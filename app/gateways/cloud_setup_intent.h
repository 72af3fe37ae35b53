// The request for the vault window's cloud vault setup sheet, for a Bedrock or a Vertex vault.
// `request(kind)` stores a different kind first, then moves the token, so the kind is current
// whenever the token changes and an equal kind asked twice is still seen twice. Main thread.
#pragma once

#include "gateways/setup_intent.h"
#include "vault/vault_kind.h"

class CloudSetupIntent : public SetupIntent {
  Q_OBJECT

 public:
  static CloudSetupIntent& shared();

  VaultKind kind() const { return kind_; }
  void request(VaultKind kind);

 Q_SIGNALS:
  void kindChanged(VaultKind kind);

 private:
  VaultKind kind_ = VaultKind::bedrock;
};
