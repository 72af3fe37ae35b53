// Asks OpenRouter what it knows about a key: one GET of <API base>/v1/key with the key, nothing
// retried, nothing cached, nothing changed.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <variant>

#include "gateways/open_router_key_info.h"
#include "kit/network/bounded_request.h"

namespace OpenRouterKeyProbe {

struct Failure {
  enum class Kind { badStatus, unauthorized, malformed, transport };
  Kind kind = Kind::malformed;
  int code = 0;  // badStatus
  QString text;  // transport: the client's own error text
  bool operator==(const Failure&) const = default;
};

using Result = std::variant<OpenRouterKeyInfo, Failure>;

// `done` runs on the main thread unless `context` goes first. 401 is `unauthorized`; any other
// status outside 2xx is `badStatus`.
void probe(const QString& apiKey, QObject* context, std::function<void(const Result&)> done,
           const BoundedRequest::Limits& limits = {});

}  // namespace OpenRouterKeyProbe
