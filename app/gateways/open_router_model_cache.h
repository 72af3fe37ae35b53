// The OpenRouter catalogue's cache file, ~/.ambrel/openrouter-models.json: {"fetchedAt",
// "models", "schema": 3}, the list already filtered and sorted. A cache, not a store: a file that
// does not decode, or of another schema, counts as none.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <optional>

#include "gateways/open_router_model.h"

namespace OpenRouterModelCache {

inline constexpr int kSchema = 3;

struct Contents {
  QDateTime fetchedAt;  // whole seconds, UTC
  QList<OpenRouterModel> models;
  bool operator==(const Contents&) const = default;
};

// Schema 3 only; a date in any other form than "yyyy-MM-ddTHH:mm:ssZ" fails the file.
std::optional<Contents> decode(const QByteArray& bytes);
// Compact JSON with schema 3.
QByteArray encode(const Contents& contents);

}  // namespace OpenRouterModelCache
