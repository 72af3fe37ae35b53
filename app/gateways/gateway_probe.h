// The two checks the gateway setup runs before a gateway vault is saved: is anything answering at
// the base URL and does it take the key (reach), and does the gateway accept a Messages request
// that offers a tool and does the model call it, as the agent needs (message). Neither changes
// stored state; the key travels only in the Authorization header and is never logged.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "gateways/gateway_probe_reading.h"
#include "kit/network/bounded_request.h"

namespace GatewayProbe {

struct Reach {
  bool reachable = false;                 // an HTTP response of any status came back
  std::optional<bool> keyAccepted;        // 2xx true, 401/403 false, else absent
  std::optional<qint64> modelCount;       // a 2xx body that decodes as a model list
  std::optional<QString> normalizedFrom;  // the normalised base, when it differs from the input
  bool operator==(const Reach&) const = default;
};

struct Limits {
  std::chrono::milliseconds reachDeadline{60000};
  std::chrono::milliseconds messageDeadline{20000};
  qint64 maxBody = 8 * 1024 * 1024;
};

// GET <base>/v1/models with the key. `done` runs on the main thread unless `context` goes first.
void reach(const QString& baseURL, const QString& apiKey, QObject* context, std::function<void(const Reach&)> done,
           const Limits& limits = {});
// POST <base>/v1/messages with messageBody(model), "anthropic-version: 2023-06-01".
void message(const QString& baseURL, const QString& apiKey, const QString& model, QObject* context,
             std::function<void(const MessageResult&)> done, const Limits& limits = {});

}  // namespace GatewayProbe
