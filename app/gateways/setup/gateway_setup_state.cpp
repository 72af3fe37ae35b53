#include "gateways/setup/gateway_setup_state.h"

#include <QUrl>

#include "gateways/gateway_vault.h"
#include "kit/localization_manager.h"
#include "kit/network/network_access.h"
#include "vault/env_vault_store.h"

std::optional<QString> GatewaySetupState::base() const {
  if (url.size() > kMaxUrlLength) return std::nullopt;
  return GatewayVault::normalizedBaseURL(url);
}

bool GatewaySetupState::plainHttpRefused() const {
  const std::optional<QString> normalized = base();
  if (!normalized) return false;
  const QUrl parsed(*normalized);
  return parsed.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
         !NetworkAccess::allowsSecrets(parsed);
}

bool GatewaySetupState::credentialsInUrl() const { return base() && GatewayVault::carriesCredentials(*base()); }

bool GatewaySetupState::editUrl(const QString& text) {
  if (text == url) return false;
  url = text;
  invalidarTestes();
  return true;
}

bool GatewaySetupState::editKey(const QString& text) {
  if (text == chave) return false;
  chave = text;
  invalidarTestes();
  return true;
}

void GatewaySetupState::invalidarTestes() {
  resultado.reset();
  aviso.reset();
  resultadoMensagem.reset();
  deuCerto = false;
  mensagemOk = false;
}

void GatewaySetupState::aplicar(const GatewayPreset& preset) {
  if (!preset.baseURL) return;
  url = *preset.baseURL;
  if (nome.trimmed().isEmpty()) nome = preset.name;
  invalidarTestes();
}

void GatewaySetupState::paste(const std::optional<QString>& clipboard) {
  if (!clipboard) return;
  chave = clipboard->trimmed();
  invalidarTestes();
}

std::optional<GatewaySetupState::ReachStart> GatewaySetupState::startReach() {
  const std::optional<QString> normalized = base();
  if (!normalized) return std::nullopt;
  testando = true;
  resultado.reset();
  aviso = url.trimmed() != *normalized ? normalized : std::nullopt;
  return ReachStart{*normalized, url, chave};
}

bool GatewaySetupState::finishReach(const ReachStart& start, const GatewayProbe::Reach& reach) {
  testando = false;
  if (url != start.url || chave != start.chave) return false;
  deuCerto = reachPassed(reach);
  resultado = reachText(reach);
  return deuCerto;
}

std::optional<GatewaySetupState::MessageStart> GatewaySetupState::startMessage() {
  const std::optional<QString> normalized = base();
  if (!normalized) return std::nullopt;
  provando = true;
  resultadoMensagem.reset();
  return MessageStart{*normalized, url, chave, modelo};
}

void GatewaySetupState::finishMessage(const MessageStart& start, const GatewayProbe::MessageResult& result) {
  provando = false;
  if (url != start.url || chave != start.chave || modelo != start.modelo) return;
  mensagemOk = result.kind() == GatewayProbe::MessageResult::Kind::toolUsed;
  resultadoMensagem = messageText(result, deuCerto);
}

bool GatewaySetupState::reachPassed(const GatewayProbe::Reach& reach) {
  return reach.reachable && reach.keyAccepted == true;
}

QString GatewaySetupState::reachText(const GatewayProbe::Reach& reach) {
  if (!reach.reachable) return localized(QStringLiteral("Gateway Setup Test Unreachable"));
  if (!reach.keyAccepted) return localized(QStringLiteral("Gateway Setup Test No List"));
  if (!*reach.keyAccepted) return localized(QStringLiteral("Gateway Setup Test Rejected"));
  if (reach.modelCount.value_or(0) < 1) return localized(QStringLiteral("Gateway Setup Test Reachable No Models"));
  return localizedFormat(*reach.modelCount == 1 ? QStringLiteral("Gateway Setup Test Reachable One")
                                                : QStringLiteral("Gateway Setup Test Reachable"),
                         {QString::number(*reach.modelCount)});
}

QString GatewaySetupState::messageText(const GatewayProbe::MessageResult& result, bool reachPassed) {
  using Kind = GatewayProbe::MessageResult::Kind;
  switch (result.kind()) {
    case Kind::toolUsed: return localized(QStringLiteral("Gateway Setup Message Probe Ok"));
    case Kind::noTools: return localized(QStringLiteral("Gateway Setup Message Probe No Tools"));
    case Kind::inconclusive: return localized(QStringLiteral("Gateway Setup Message Probe Inconclusive"));
    case Kind::rejected: return localized(QStringLiteral("Gateway Setup Test Rejected"));
    case Kind::noRoute:
      return localized(reachPassed ? QStringLiteral("Gateway Setup Message Probe No Route Speaks")
                                   : QStringLiteral("Gateway Setup Message Probe No Route"));
    case Kind::notAMessage: return localized(QStringLiteral("Gateway Setup Message Probe Not Anthropic"));
    case Kind::status:
      return localizedFormat(QStringLiteral("Gateway Setup Test Failed"), {QString::number(result.code())});
    case Kind::unreachable: break;
  }
  return localized(QStringLiteral("Gateway Setup Test Unreachable"));
}

QString GatewaySetupState::vaultName() const {
  const QString trimmed = nome.trimmed();
  return trimmed.isEmpty() ? localized(QStringLiteral("Vault Gateway Default Name")) : trimmed;
}

EnvPairList GatewaySetupState::pairs() const {
  const auto given = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
  return GatewayVault::pairs(base().value_or(QString()), chave, given(modelo), given(modeloRapido));
}

EnvVault GatewaySetupState::criar(EnvVaultStore& store) const {
  const EnvVault created = store.create(vaultName(), VaultKind::gateway);
  store.merge(pairs(), created.id, true);
  return store.vault(created.id).value_or(created);
}
