#include "gateways/card_gateway_menu_value.h"

#include "gateways/bedrock_vault.h"
#include "gateways/gateway_vault.h"
#include "gateways/open_router_list_rules.h"
#include "gateways/vertex_vault.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/text/outside_text.h"

using CardModelMenu::CompactItem;

CardGatewayMenuValue CardGatewayMenuValue::from(const EnvVault& vault, const QUuid& cardId, const ModelChoice& choice,
                                                const std::optional<QString>& choiceBaseURL, const QColor& idleTint) {
  CardGatewayMenuValue value;
  value.cardId = cardId;
  value.choice = choice;
  value.vaultName = vault.name;
  if (const auto raw = GatewayVault::valorNaoVazio(QStringLiteral("ANTHROPIC_BASE_URL"), vault))
    value.baseURL = GatewayVault::normalizedBaseURL(*raw);
  value.apiKey = GatewayVault::apiKey(vault);
  if (vault.kind == VaultKind::bedrock) value.curatedModels = BedrockVault::knownModels();
  else if (vault.kind == VaultKind::vertex) value.curatedModels = VertexVault::knownModels();
  value.symbol = symbolFor(vault.kind);
  value.vaultDefaultModel = GatewayVault::valorNaoVazio(QStringLiteral("ANTHROPIC_MODEL"), vault);
  value.choiceBaseURL = choiceBaseURL;
  value.idleTint = idleTint;
  return value;
}

QString CardGatewayMenuValue::symbolFor(const std::optional<VaultKind>& kind) {
  if (kind == VaultKind::gateway) return QStringLiteral("server.rack");
  if (kind == VaultKind::bedrock) return QStringLiteral("cloud");
  if (kind == VaultKind::vertex) return QStringLiteral("cloud.fill");
  return QStringLiteral("circle");
}

bool CardGatewayMenuValue::escolhaInerte() const { return CardModelMenu::escolhaInerte(choice, choiceBaseURL, baseURL); }

bool CardGatewayMenuValue::inEffect() const {
  switch (choice.kind) {
    case ModelChoice::Kind::native: return false;
    case ModelChoice::Kind::openRouter: return !escolhaInerte();
    case ModelChoice::Kind::automatic: return vaultName.has_value();
  }
  return false;
}

QColor CardGatewayMenuValue::tint() const { return inEffect() ? Theme::Colors::always() : idleTint; }

std::optional<QString> CardGatewayMenuValue::rotulo() const {
  if (choice.kind == ModelChoice::Kind::native) return std::nullopt;
  if (choice.kind == ModelChoice::Kind::openRouter && !escolhaInerte()) return OpenRouterListRules::rotuloCurto(choice.id);
  if (choice.kind == ModelChoice::Kind::automatic && !vaultName) return std::nullopt;
  if (!vaultDefaultModel) return std::nullopt;
  return OpenRouterListRules::rotuloCurto(*vaultDefaultModel);
}

QString CardGatewayMenuValue::ajuda() const {
  if (!vaultName) return {};
  if (escolhaInerte())
    return localizedFormat(QStringLiteral("Cockpit Gateway Changed"), {CardModelMenu::shownBaseURL(*choiceBaseURL)});
  if (choice.kind == ModelChoice::Kind::openRouter)
    return localizedFormat(QStringLiteral("Cockpit Gateway Help Model"), {choice.id, *vaultName});
  if (choice.kind == ModelChoice::Kind::automatic && vaultDefaultModel)
    return localizedFormat(QStringLiteral("Cockpit Gateway Help Model"), {*vaultDefaultModel, *vaultName});
  return localizedFormat(QStringLiteral("Cockpit Gateway Help Vault"), {*vaultName});
}

QList<CompactItem> CardGatewayMenuValue::itensCompactos(const GatewayCatalog& catalog) const {
  QList<CompactItem> items = CardModelMenu::firstSection(choice);
  const QList<GatewayCatalog::Model> listed = baseURL ? catalog.models(*baseURL) : QList<GatewayCatalog::Model>{};
  QList<CompactItem> rows;
  const auto add = [&](const QString& id, std::optional<qint64> window) {
    if (!CardModelMenu::isOfferableId(id)) return;
    const bool on = choice.kind == ModelChoice::Kind::openRouter && choice.id == id;
    rows.append(CompactItem::toggle(OutsideText::menuText(id), on, ModelChoice::openRouter(id, window),
                                    ModelChoice::automatic()));
  };
  if (!listed.isEmpty()) {
    for (const GatewayCatalog::Model& model : listed) add(model.id, model.contextLength);
  } else {
    for (const QString& id : curatedModels) add(id, std::nullopt);
  }
  if (!rows.isEmpty()) {
    items.append(CompactItem::section(localized(QStringLiteral("Cockpit Menu Gateway"))));
    items.append(rows);
  }
  items.append(CompactItem::divider());
  items.append(CompactItem::configure(localized(QStringLiteral("Cockpit Gateway Configure"))));
  return items;
}

bool CardGatewayMenuValue::operator==(const CardGatewayMenuValue& other) const {
  return cardId == other.cardId && choice == other.choice && vaultName == other.vaultName &&
         baseURL == other.baseURL && vaultDefaultModel == other.vaultDefaultModel &&
         choiceBaseURL == other.choiceBaseURL && idleTint == other.idleTint &&
         curatedModels == other.curatedModels && symbol == other.symbol;
}

namespace CardGatewayPickerRules {

QList<GatewayCatalog::Model> modelos(const CardGatewayMenuValue& menu, const GatewayCatalog& catalog,
                                     const QString& busca) {
  QList<GatewayCatalog::Model> list = menu.baseURL ? catalog.models(*menu.baseURL) : QList<GatewayCatalog::Model>{};
  if (list.isEmpty())
    for (const QString& id : menu.curatedModels) list.append({id, {}, {}, {}, {}});
  QList<GatewayCatalog::Model> kept;
  kept.reserve(list.size());
  for (const GatewayCatalog::Model& model : list)
    if (CardModelMenu::isOfferableId(model.id) && (busca.isEmpty() || model.id.contains(busca, Qt::CaseInsensitive)))
      kept.append(model);
  return kept;
}

std::optional<QString> estado(const CardGatewayMenuValue& menu, const GatewayCatalog& catalog) {
  if (!menu.baseURL) {
    if (menu.curatedModels.isEmpty()) return std::nullopt;
    return localized(QStringLiteral("Cloud Setup Models Note"));
  }
  if (!GatewayVault::normalizedBaseURL(*menu.baseURL)) return std::nullopt;
  const GatewayCatalog::State state = catalog.state(*menu.baseURL);
  using Kind = GatewayCatalog::State::Kind;
  switch (state.kind) {
    case Kind::idle: return std::nullopt;
    case Kind::loading: return localized(QStringLiteral("Cockpit Gateway Loading"));
    case Kind::ready: return localized(QStringLiteral("Cockpit Gateway No Metadata"));
    case Kind::unsupported: return localized(QStringLiteral("Cockpit Gateway No List"));
    case Kind::unauthorized: return localized(QStringLiteral("Cockpit Gateway Unauthorized"));
    case Kind::failed: return localizedFormat(QStringLiteral("Cockpit Gateway Failed"), {state.text});
  }
  return std::nullopt;
}

bool showsManualRow(const QString& busca, const QList<GatewayCatalog::Model>& modelos) {
  if (busca.isEmpty() || !CardModelMenu::isOfferableId(busca)) return false;
  for (const GatewayCatalog::Model& model : modelos)
    if (model.id == busca) return false;
  return true;
}

std::optional<QString> detail(const GatewayCatalog::Model& model) {
  if (!model.contextLength) return std::nullopt;
  return QString::number(*model.contextLength / 1000) + QLatin1Char('k');
}

std::optional<QString> warning(const CardGatewayMenuValue& menu) {
  if (!menu.escolhaInerte()) return std::nullopt;
  return localizedFormat(QStringLiteral("Cockpit Gateway Changed"), {CardModelMenu::shownBaseURL(*menu.choiceBaseURL)});
}

}  // namespace CardGatewayPickerRules
