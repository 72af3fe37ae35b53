// Catalogues filled the way the app fills them at start-up, from their cache files written now,
// for the card model menu tests: no network is asked.
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <memory>

#include "gateways/gateway_catalog.h"
#include "gateways/gateway_model_cache.h"
#include "gateways/gateway_vault.h"
#include "gateways/open_router_catalog.h"
#include "gateways/open_router_model_cache.h"
#include "support/test_env.h"

inline QDateTime menuFixtureNow() { return QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc()); }

// A gateway catalogue that holds `models` for `baseURL`, loaded from its cache file.
inline std::unique_ptr<GatewayCatalog> gatewayCatalogWith(const QString& baseURL, const QList<GatewayModel>& models) {
  GatewayModelCache::Entries entries;
  entries.insert(GatewayCatalog::hash(*GatewayVault::normalizedBaseURL(baseURL)),
                 {*GatewayVault::normalizedBaseURL(baseURL), menuFixtureNow(), models});
  testenv::writeFile(GatewayCatalog::file(), GatewayModelCache::encode(entries));
  GatewayCatalogOptions options;
  options.clock = [] { return menuFixtureNow(); };
  auto catalog = std::make_unique<GatewayCatalog>(options);
  catalog->refreshIfNeeded(baseURL, QStringLiteral("k"));
  return catalog;
}

// An OpenRouter catalogue holding `models` (in this order, not empty: an empty file is not
// served and would start a fetch), loaded from its cache file.
inline std::unique_ptr<OpenRouterCatalog> openRouterCatalogWith(const QList<OpenRouterModel>& models) {
  testenv::writeFile(OpenRouterCatalog::file(), OpenRouterModelCache::encode({menuFixtureNow(), models}));
  OpenRouterCatalogOptions options;
  options.clock = [] { return menuFixtureNow(); };
  auto catalog = std::make_unique<OpenRouterCatalog>(options);
  catalog->refreshIfNeeded();
  return catalog;
}
