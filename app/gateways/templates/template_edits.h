// What the template panels read from a vault and the repairs they write: the value a field shows
// (the first variable of a key, switched on or off, or a default that is never stored by being
// read), the pairs an OpenRouter or a gateway repair merges, and the repair itself (one merge with
// replacing on, then every switched-off variable of a managed key switched on, duplicates too).
// Main thread for the store writes; the rest is pure.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

class EnvVaultStore;

namespace TemplateEdits {

inline const QString kOpenRouterModel = QStringLiteral("anthropic/claude-sonnet-4.5");
inline const QString kOpenRouterFastModel = QStringLiteral("anthropic/claude-haiku-4.5");

// The first variable of `key`, in list order, switched on or off.
const EnvVar* firstVar(const EnvVault& vault, const QString& key);
// Its value as stored (empty shown empty), or `padrao` when the vault has none.
QString shown(const EnvVault& vault, const QString& key, const QString& padrao = {});
// The OpenRouter API base URL, the key trimmed, the empty API key, discovery on, and the models
// (non-empty values, else the two defaults).
EnvPairList openRouterRepair(const EnvVault& vault);
// The base URL normalised when it normalises (raw otherwise), the key trimmed, the empty API key,
// discovery on, and only the models the vault has a non-empty value for.
EnvPairList gatewayRepair(const EnvVault& vault);
// Merges `pairs` into the vault, replacing, then switches on its variables of `managed` keys.
void repair(EnvVaultStore& store, const QString& vaultId, const EnvPairList& pairs, const QStringList& managed);

}  // namespace TemplateEdits
