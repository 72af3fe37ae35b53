// OpenRouter's public models listing, decoded strictly (a missing "data" or "id", or any member
// read of the wrong type, fails the whole answer) into the models that can drive the agent.
// Pure; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

#include "gateways/open_router_model.h"

namespace OpenRouterListing {

// The items whose "supported_parameters" hold "tools", less the ids ending in ":batch", with
// prices per million tokens, sorted stably by sort name under the locale's case-insensitive order.
std::optional<QList<OpenRouterModel>> decode(const QByteArray& bytes);

}  // namespace OpenRouterListing
