// Bytes as every gateway payload and both cache files: nothing crashes, a decoded cache file
// encodes to one that decodes equal, and a key record always gives a summary. Every decoded id
// and name also goes through the card model menus' labels, grouping and menu-text escape: a
// short label holds no "/" unless it is the whole id, and an escaped text holds no control
// character and no lone "&".
#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

#include "../fuzz_qt_app.h"
#include "gateways/card_model_menu.h"
#include "kit/text/outside_text.h"
#include "gateways/gateway_model_cache.h"
#include "gateways/gateway_payloads.h"
#include "gateways/gateway_probe_reading.h"
#include "gateways/open_router_key_info.h"
#include "gateways/open_router_listing.h"
#include "gateways/open_router_list_rules.h"
#include "gateways/open_router_model_cache.h"

namespace {

template <typename Cache>
void roundTrip(const QByteArray& bytes) {
  const auto decoded = Cache::decode(bytes);
  if (!decoded) return;
  // Dates are kept to the second, so a decoded file survives its own encoding unchanged.
  if (Cache::decode(Cache::encode(*decoded)) != decoded) std::abort();
}

struct GatewayCache {
  static auto decode(const QByteArray& b) { return GatewayModelCache::decode(b); }
  static auto encode(const GatewayModelCache::Entries& e) { return GatewayModelCache::encode(e); }
};
struct RouterCache {
  static auto decode(const QByteArray& b) { return OpenRouterModelCache::decode(b); }
  static auto encode(const OpenRouterModelCache::Contents& c) { return OpenRouterModelCache::encode(c); }
};

void checkMenuText(const QString& text) {
  const QString escaped = OutsideText::menuText(text);
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    const char16_t c = escaped.at(i).unicode();
    if (c < 0x20 || c == 0x7F) std::abort();
    if (c == u'&') {
      if (i + 1 >= escaped.size() || escaped.at(i + 1) != QLatin1Char('&')) std::abort();
      ++i;
    }
  }
}

void checkLabels(const QString& id) {
  const QString label = OpenRouterListRules::rotuloCurto(id);
  if (label != id && label.contains(QLatin1Char('/'))) std::abort();
  checkMenuText(id);
  (void)CardModelMenu::isOfferableId(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ensureQtApp();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto models = GatewayPayloads::decodeModels(bytes))
    for (const auto& model : *models) {
      (void)model.toJson();
      checkLabels(model.id);
    }
  (void)GatewayPayloads::decodeInfo(bytes);
  (void)GatewayProbe::reading(200, bytes).describe();
  if (const auto listing = OpenRouterListing::decode(bytes)) {
    for (const auto& model : *listing) {
      (void)model.priceTier();
      checkLabels(model.id);
      checkMenuText(OpenRouterListRules::displayName(model));
    }
    qsizetype grouped = 0;
    for (const auto& group : OpenRouterListRules::agrupar(*listing)) grouped += group.modelos.size();
    if (grouped != listing->size()) std::abort();
  }
  if (const auto key = OpenRouterKeyInfo::decode(bytes)) (void)key->summary();
  roundTrip<GatewayCache>(bytes);
  roundTrip<RouterCache>(bytes);
  return 0;
}
