#include "gateways/card_open_router_menu_value.h"

#include "gateways/gateway_vault.h"
#include "gateways/open_router_list_rules.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/text/outside_text.h"

using CardModelMenu::CompactItem;

CardOpenRouterMenuValue CardOpenRouterMenuValue::from(const std::optional<EnvVault>& vault, const QUuid& cardId,
                                                      const ModelChoice& choice, const QColor& idleTint) {
  CardOpenRouterMenuValue value;
  value.cardId = cardId;
  value.choice = choice;
  value.idleTint = idleTint;
  if (vault && vault->kind == VaultKind::openRouter) {
    value.vaultName = vault->name;
    value.vaultDefaultModel = GatewayVault::valorNaoVazio(QStringLiteral("ANTHROPIC_MODEL"), *vault);
  }
  return value;
}

QColor CardOpenRouterMenuValue::tint() const { return dimmed() ? idleTint : QColor(Theme::Colors::always()); }

std::optional<QString> CardOpenRouterMenuValue::rotulo() const {
  if (choice.kind == ModelChoice::Kind::openRouter) return OpenRouterListRules::rotuloCurto(choice.id);
  if (choice.kind == ModelChoice::Kind::automatic && vaultDefaultModel)
    return OpenRouterListRules::rotuloCurto(*vaultDefaultModel);
  return std::nullopt;
}

QString CardOpenRouterMenuValue::ajuda() const {
  if (!vaultName) return {};
  switch (choice.kind) {
    case ModelChoice::Kind::native: return localized(QStringLiteral("Cockpit OpenRouter Help Native"));
    case ModelChoice::Kind::openRouter: return localizedFormat(QStringLiteral("Cockpit OpenRouter Help Model"), {choice.id});
    case ModelChoice::Kind::automatic: break;
  }
  if (vaultDefaultModel) return localizedFormat(QStringLiteral("Cockpit OpenRouter Help Default"), {*vaultDefaultModel});
  return localizedFormat(QStringLiteral("Cockpit OpenRouter Help Vault"), {*vaultName});
}

CompactItem CardOpenRouterMenuValue::itemCompacto(const OpenRouterCatalog::Model& model) const {
  const bool on = choice.kind == ModelChoice::Kind::openRouter && choice.id == model.id;
  return CompactItem::toggle(OutsideText::menuText(OpenRouterListRules::displayName(model)), on,
                             ModelChoice::openRouter(model.id, model.contextLength), ModelChoice::automatic());
}

namespace {

QList<OpenRouterCatalog::Model> offerable(const QList<OpenRouterCatalog::Model>& models) {
  QList<OpenRouterCatalog::Model> kept;
  kept.reserve(models.size());
  for (const OpenRouterCatalog::Model& model : models)
    if (CardModelMenu::isOfferableId(model.id)) kept.append(model);
  return kept;
}

}  // namespace

QList<CompactItem> CardOpenRouterMenuValue::itensCompactos(const OpenRouterCatalog& catalog) const {
  QList<CompactItem> items = CardModelMenu::firstSection(choice);
  const QList<OpenRouterCatalog::Model> anthropic = offerable(catalog.anthropic());
  if (!anthropic.isEmpty()) {
    items.append(CompactItem::section(localized(QStringLiteral("Cockpit OpenRouter Anthropic Section"))));
    for (const OpenRouterCatalog::Model& model : anthropic) items.append(itemCompacto(model));
  }
  const QList<OpenRouterListRules::VendorGroup> groups = OpenRouterListRules::agrupar(offerable(catalog.others()));
  if (!groups.isEmpty()) {
    items.append(CompactItem::section(localized(QStringLiteral("Cockpit OpenRouter Others Section"))));
    for (const OpenRouterListRules::VendorGroup& group : groups) {
      CompactItem submenu{CompactItem::Kind::submenu, OutsideText::menuText(group.fornecedor), false, {}, {}, {}};
      for (const OpenRouterCatalog::Model& model : group.modelos) submenu.children.append(itemCompacto(model));
      items.append(submenu);
    }
  }
  items.append(CompactItem::divider());
  items.append(CompactItem::configure(localized(QStringLiteral("Cockpit OpenRouter Configure"))));
  return items;
}
