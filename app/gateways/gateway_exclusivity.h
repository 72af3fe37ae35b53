// Exactly one gateway-kind vault redirects a card's agent: among the vaults of all levels, the one
// at the most specific level wins (the later one between equals); every other gateway-kind vault
// is shadowed and loses its template variables while its other variables still apply. Also the
// rule by which switching one gateway-kind vault on switches the others of a list off.
#pragma once

#include <QList>
#include <optional>

#include "vault/env_resolver.h"
#include "vault/env_vault.h"

namespace GatewayExclusivity {

// A vault with the level it was found at.
struct Candidate {
  EnvResolver::Level level = EnvResolver::Level::global;
  EnvVault vault;
  bool operator==(const Candidate&) const = default;
};

struct Outcome {
  std::optional<EnvVault> vencedor;  // none without a gateway-kind candidate
  QList<EnvVault> sombreados;        // the other gateway-kind vaults, each id once, first appearance order
};

// Each vault id counts at the highest level it occurs at; generic and kindless vaults never count.
Outcome vencedor(const QList<Candidate>& entre);
// `a` in its order, every shadowed vault without the keys its own kind's template manages.
QList<EnvVault> aplicando(const QList<EnvVault>& sombreados, const QList<EnvVault>& a);
// The gateway-kind vaults of `entre`, other than `vault`, to switch off when `vault` is switched
// on; nothing when `vault` is not gateway-kind.
QList<EnvVault> aoLigar(const EnvVault& vault, const QList<EnvVault>& entre);

}  // namespace GatewayExclusivity
