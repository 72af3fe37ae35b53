// What a card's OpenRouter model control shows and offers, from the card and its OpenRouter vault
// in force: label, tint and dimming, help, and the compact items grouped by vendor. Main thread.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "gateways/card_model_menu.h"
#include "gateways/model_choice.h"
#include "gateways/open_router_catalog.h"
#include "vault/env_vault.h"

struct CardOpenRouterMenuValue {
  QUuid cardId;
  ModelChoice choice;
  std::optional<QString> vaultName;  // none: the control shows nothing
  std::optional<QString> vaultDefaultModel;
  QColor idleTint;

  static inline const QString kLogoAsset = QStringLiteral("openrouter-logo");
  static inline const QString kFallbackSymbol = QStringLiteral("point.3.connected.trianglepath.dotted");

  // The value for a card under `vault` (an OpenRouter vault), or with none in force.
  static CardOpenRouterMenuValue from(const std::optional<EnvVault>& vault, const QUuid& cardId,
                                      const ModelChoice& choice, const QColor& idleTint);

  // Native runs dimmed in the idle tint; every other choice in the always colour.
  bool dimmed() const { return choice.kind == ModelChoice::Kind::native; }
  QColor tint() const;
  std::optional<QString> rotulo() const;
  QString ajuda() const;
  QList<CardModelMenu::CompactItem> itensCompactos(const OpenRouterCatalog& catalog) const;
  // One model's toggle: on when the choice names its id, whatever the window.
  CardModelMenu::CompactItem itemCompacto(const OpenRouterCatalog::Model& model) const;

  bool operator==(const CardOpenRouterMenuValue&) const = default;
};
