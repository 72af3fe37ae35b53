#include "gateways/card_model_menu_value.h"

CardModelMenuValue CardModelMenuValue::gatewayMenu(const std::optional<EnvVault>& effectiveGateway, const QUuid& cardId,
                                                   const ModelChoice& choice,
                                                   const std::optional<QString>& choiceBaseURL,
                                                   const QColor& idleTint) {
  if (effectiveGateway && effectiveGateway->kind != VaultKind::openRouter)
    return {CardGatewayMenuValue::from(*effectiveGateway, cardId, choice, choiceBaseURL, idleTint)};
  return {CardOpenRouterMenuValue::from(effectiveGateway, cardId, choice, idleTint)};
}

bool CardModelMenuValue::shown() const {
  if (const CardGatewayMenuValue* value = gateway()) return value->vaultName.has_value();
  return openRouter()->vaultName.has_value();
}

QList<CardModelMenu::CompactItem> CardModelMenuValue::itensCompactos() const {
  if (const CardGatewayMenuValue* value = gateway()) return value->itensCompactos(GatewayCatalog::shared());
  return openRouter()->itensCompactos(OpenRouterCatalog::shared());
}
