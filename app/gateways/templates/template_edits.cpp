#include "gateways/templates/template_edits.h"

#include "gateways/gateway_vault.h"
#include "gateways/open_router_vault.h"
#include "vault/env_vault_store.h"

namespace TemplateEdits {
namespace {

std::optional<QString> nonEmpty(const EnvVault& vault, const char* key) {
  return GatewayVault::valorNaoVazio(QString::fromLatin1(key), vault);
}

}  // namespace

const EnvVar* firstVar(const EnvVault& vault, const QString& key) {
  for (const EnvVar& var : vault.vars)
    if (var.key == key) return &var;
  return nullptr;
}

QString shown(const EnvVault& vault, const QString& key, const QString& padrao) {
  const EnvVar* var = firstVar(vault, key);
  return var ? var->value : padrao;
}

EnvPairList openRouterRepair(const EnvVault& vault) {
  return GatewayVault::pairs(OpenRouterVault::apiBaseURL(), GatewayVault::apiKey(vault).value_or(QString()),
                             nonEmpty(vault, "ANTHROPIC_MODEL").value_or(kOpenRouterModel),
                             nonEmpty(vault, "ANTHROPIC_DEFAULT_HAIKU_MODEL").value_or(kOpenRouterFastModel));
}

EnvPairList gatewayRepair(const EnvVault& vault) {
  const QString raw = nonEmpty(vault, "ANTHROPIC_BASE_URL").value_or(QString());
  const QString base = GatewayVault::normalizedBaseURL(raw).value_or(raw);
  return GatewayVault::pairs(base, GatewayVault::apiKey(vault).value_or(QString()), nonEmpty(vault, "ANTHROPIC_MODEL"),
                             nonEmpty(vault, "ANTHROPIC_DEFAULT_HAIKU_MODEL"));
}

void repair(EnvVaultStore& store, const QString& vaultId, const EnvPairList& pairs, const QStringList& managed) {
  if (!store.state().isReady() || !store.vault(vaultId)) return;
  store.merge(pairs, vaultId, true);
  const std::optional<EnvVault> repaired = store.vault(vaultId);
  if (!repaired) return;
  for (const EnvVar& var : repaired->vars)
    if (!var.isEnabled && GatewayVault::holdsKey(managed, var.key)) store.setEnabled(true, var.id, vaultId);
}

}  // namespace TemplateEdits
