// Which model control an agent card shows: the gateway control when its effective gateway vault
// is of another kind than OpenRouter, else the OpenRouter control (which shows nothing without an
// OpenRouter vault in force). Compared as a whole, so that the card rebuilds its control only when
// what it shows changed.
#pragma once

#include <QColor>
#include <QUuid>
#include <optional>
#include <variant>

#include "gateways/card_gateway_menu_value.h"
#include "gateways/card_open_router_menu_value.h"

struct CardModelMenuValue {
  std::variant<CardOpenRouterMenuValue, CardGatewayMenuValue> menu;

  static CardModelMenuValue gatewayMenu(const std::optional<EnvVault>& effectiveGateway, const QUuid& cardId,
                                        const ModelChoice& choice, const std::optional<QString>& choiceBaseURL,
                                        const QColor& idleTint);

  const CardGatewayMenuValue* gateway() const { return std::get_if<CardGatewayMenuValue>(&menu); }
  const CardOpenRouterMenuValue* openRouter() const { return std::get_if<CardOpenRouterMenuValue>(&menu); }
  // Whether the control shows anything.
  bool shown() const;
  // The items of the overflow menu's model submenu, from the catalogues as they are now.
  QList<CardModelMenu::CompactItem> itensCompactos() const;

  bool operator==(const CardModelMenuValue&) const = default;
};
