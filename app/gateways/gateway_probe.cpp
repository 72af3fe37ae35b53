#include "gateways/gateway_probe.h"

#include <QJsonDocument>

#include "gateways/gateway_payloads.h"
#include "gateways/gateway_request.h"
#include "gateways/gateway_vault.h"

namespace GatewayProbe {
namespace {

template <typename Value>
void probeAnswerLater(QObject* context, std::function<void(const Value&)> done, Value value) {
  QMetaObject::invokeMethod(
      context, [done = std::move(done), value = std::move(value)] { done(value); }, Qt::QueuedConnection);
}

Reach reachOf(const BoundedRequest::Answer& answer, const std::optional<QString>& normalizedFrom) {
  Reach reach{answer.responded, std::nullopt, std::nullopt, normalizedFrom};
  // A listing cut at the body cap came from a gateway that answered: reachable, no verdict on the key.
  if (!answer.responded && answer.error == BoundedRequest::kTooLarge) reach.reachable = true;
  if (!answer.responded) return reach;
  const int status = answer.status;
  const bool success = status >= 200 && status <= 299;
  if (success) reach.keyAccepted = true;
  else if (status == 401 || status == 403) reach.keyAccepted = false;
  if (success)
    if (const auto models = GatewayPayloads::decodeModels(answer.body)) reach.modelCount = models->size();
  return reach;
}

}  // namespace

void reach(const QString& baseURL, const QString& apiKey, QObject* context, std::function<void(const Reach&)> done,
           const Limits& limits) {
  const auto url = GatewayRequest::endpoint(baseURL, QStringLiteral("/v1/models"));
  if (!url) return probeAnswerLater(context, std::move(done), Reach{});
  const QString base = *GatewayVault::normalizedBaseURL(baseURL);
  const std::optional<QString> normalizedFrom =
      base != baseURL.trimmed() ? std::optional<QString>(base) : std::nullopt;
  BoundedRequest::Call call{GatewayRequest::bearer(*url, apiKey), BoundedRequest::Verb::get, {}, true,
                            {limits.reachDeadline, limits.maxBody}};
  BoundedRequest::send(call, context, [done = std::move(done), normalizedFrom](const BoundedRequest::Answer& answer) {
    done(reachOf(answer, normalizedFrom));
  });
}

void message(const QString& baseURL, const QString& apiKey, const QString& model, QObject* context,
             std::function<void(const MessageResult&)> done, const Limits& limits) {
  const auto url = GatewayRequest::endpoint(baseURL, QStringLiteral("/v1/messages"));
  if (!url) return probeAnswerLater(context, std::move(done), MessageResult::unreachable(QStringLiteral("url")));
  QNetworkRequest request = GatewayRequest::bearer(*url, apiKey);
  request.setRawHeader("Content-Type", "application/json");
  request.setRawHeader("anthropic-version", "2023-06-01");
  BoundedRequest::Call call{request, BoundedRequest::Verb::post,
                            QJsonDocument(messageBody(model)).toJson(QJsonDocument::Compact), true,
                            {limits.messageDeadline, limits.maxBody}};
  BoundedRequest::send(call, context, [done = std::move(done)](const BoundedRequest::Answer& answer) {
    done(answer.responded ? reading(answer.status, answer.body) : MessageResult::unreachable(answer.error));
  });
}

}  // namespace GatewayProbe
