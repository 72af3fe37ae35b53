// What a card's gateway model control shows and offers, from the card and its effective gateway
// vault (a custom gateway, Bedrock or Vertex): label, tint, help, the inert rule, the compact items,
// and the picker's list, status line and typed-id row. The widgets draw from it; main thread.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "gateways/card_model_menu.h"
#include "gateways/gateway_catalog.h"
#include "gateways/model_choice.h"
#include "vault/env_vault.h"

struct CardGatewayMenuValue {
  QUuid cardId;
  ModelChoice choice;
  std::optional<QString> vaultName;  // none: the control shows nothing
  std::optional<QString> baseURL;    // normalised
  std::optional<QString> apiKey;     // not compared: a new key alone redraws nothing
  QStringList curatedModels;
  QString symbol;
  std::optional<QString> vaultDefaultModel;
  std::optional<QString> choiceBaseURL;
  QColor idleTint;

  // The value for a card under `vault`.
  static CardGatewayMenuValue from(const EnvVault& vault, const QUuid& cardId, const ModelChoice& choice,
                                   const std::optional<QString>& choiceBaseURL, const QColor& idleTint);
  // "server.rack", "cloud", "cloud.fill" by kind; "circle" for any other.
  static QString symbolFor(const std::optional<VaultKind>& kind);

  bool escolhaInerte() const;
  // The tint: the idle tint for native, an inert model, or automatic without a vault; else always.
  bool inEffect() const;
  QColor tint() const;
  // The short label; none for native, and for automatic or an inert model without a default.
  std::optional<QString> rotulo() const;
  // The tooltip text (plain, not yet escaped).
  QString ajuda() const;
  // The compact items, from the catalogue's list as it is now (no fetch).
  QList<CardModelMenu::CompactItem> itensCompactos(const GatewayCatalog& catalog) const;

  bool operator==(const CardGatewayMenuValue& other) const;
};

// The gateway picker's list, status line and typed-id row.
namespace CardGatewayPickerRules {

// The catalogue's list for the base URL, else the curated ids; offerable ids only; those whose id
// contains `busca` (as typed, case ignored).
QList<GatewayCatalog::Model> modelos(const CardGatewayMenuValue& menu, const GatewayCatalog& catalog,
                                     const QString& busca);
std::optional<QString> estado(const CardGatewayMenuValue& menu, const GatewayCatalog& catalog);
// The typed-id row: a non-empty, offerable search that no listed id equals exactly.
bool showsManualRow(const QString& busca, const QList<GatewayCatalog::Model>& modelos);
// "200k" from the context length; none without one.
std::optional<QString> detail(const GatewayCatalog::Model& model);
// The warning above the list while the choice is inert; none otherwise.
std::optional<QString> warning(const CardGatewayMenuValue& menu);

}  // namespace CardGatewayPickerRules
