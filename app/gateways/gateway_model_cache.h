// The gateway catalogue's cache file, ~/.ambrel/gateway-models.json: {"schema": 1, "entries":
// {<gateway key>: {"baseURL", "fetchedAt", "models"}}}. A cache, not a store: a file that does not
// decode counts as none and is replaced whole on the next write.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "gateways/gateway_model.h"

namespace GatewayModelCache {

inline constexpr int kSchema = 1;

struct Entry {
  QString baseURL;      // the normalised base URL without user info; lookups go by the key alone
  QDateTime fetchedAt;  // whole seconds, UTC
  QList<GatewayModel> models;
  bool operator==(const Entry&) const = default;
};

using Entries = QMap<QString, Entry>;  // by gateway key

// The entries of a file of schema 1; none for anything else (another or no schema, a member of
// the wrong type, a date in another form).
std::optional<Entries> decode(const QByteArray& bytes);
// Compact JSON with schema 1.
QByteArray encode(const Entries& entries);

}  // namespace GatewayModelCache
