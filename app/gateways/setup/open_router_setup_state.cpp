#include "gateways/setup/open_router_setup_state.h"

#include "gateways/gateway_vault.h"
#include "gateways/open_router_vault.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_store.h"

void OpenRouterSetupState::editKey(const QString& key) {
  if (key == chave) return;
  chave = key;
  resultado.reset();
  deuCerto = false;
}

void OpenRouterSetupState::paste(const std::optional<QString>& clipboard) {
  if (!clipboard) return;
  editKey(clipboard->trimmed());
}

QString OpenRouterSetupState::startTest() {
  testando = true;
  resultado.reset();
  return chave;
}

QString OpenRouterSetupState::failureName(const OpenRouterKeyProbe::Failure& failure) {
  using Kind = OpenRouterKeyProbe::Failure::Kind;
  switch (failure.kind) {
    case Kind::badStatus: return QStringLiteral("badStatus(%1)").arg(failure.code);
    case Kind::unauthorized: return QStringLiteral("unauthorized");
    case Kind::malformed: return QStringLiteral("malformed");
    case Kind::transport: return QStringLiteral("transport");
  }
  return {};
}

void OpenRouterSetupState::finishTest(const QString& testedKey, const OpenRouterKeyProbe::Result& result) {
  testando = false;
  if (chave != testedKey) return;
  if (const auto* info = std::get_if<OpenRouterKeyInfo>(&result)) {
    const OpenRouterKeyInfo::Summary summary = info->summary();
    deuCerto = !summary.warning;
    resultado = summary.text;
    return;
  }
  const auto& failure = std::get<OpenRouterKeyProbe::Failure>(result);
  deuCerto = false;
  resultado = failure.kind == OpenRouterKeyProbe::Failure::Kind::unauthorized
                  ? localized(QStringLiteral("OpenRouter Setup Test Rejected"))
                  : localizedFormat(QStringLiteral("OpenRouter Setup Test Failed"), {failureName(failure)});
}

EnvPairList OpenRouterSetupState::pairs() const {
  return GatewayVault::pairs(OpenRouterVault::apiBaseURL(), chave, modelo, modeloRapido);
}

EnvVault OpenRouterSetupState::criar(EnvVaultStore& store) const {
  const EnvVault created = store.create(localized(QStringLiteral("OpenRouter Vault Default Name")), VaultKind::openRouter);
  store.merge(pairs(), created.id, true);
  return store.vault(created.id).value_or(created);
}
