// The two listings a gateway answers with, decoded strictly: a missing required member or one of
// the wrong type fails the whole payload, null counts as absent, an integer refuses a fraction.
// Pure; any thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "gateways/gateway_model.h"

namespace GatewayPayloads {

// GET /v1/models: {"data": [{"id", "owned_by"}]}, every item kept, sorted stably by id under the
// locale's case-insensitive order.
std::optional<QList<GatewayModel>> decodeModels(const QByteArray& bytes);
// GET /v1/model/info: {"data": [{"model_name", "model_info": {"max_input_tokens", "max_tokens",
// "input_cost_per_token", "output_cost_per_token"}}]} by model name, a later item winning; items
// without a name skipped. Prices per million tokens.
std::optional<QHash<QString, GatewayModel>> decodeInfo(const QByteArray& bytes);

}  // namespace GatewayPayloads
