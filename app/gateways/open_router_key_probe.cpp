#include "gateways/open_router_key_probe.h"

#include "gateways/gateway_request.h"
#include "gateways/open_router_vault.h"

namespace OpenRouterKeyProbe {
namespace {

Result keyProbeResultOf(const BoundedRequest::Answer& answer) {
  if (!answer.responded) return Failure{Failure::Kind::transport, 0, answer.error};
  if (answer.status == 401) return Failure{Failure::Kind::unauthorized, 0, {}};
  if (answer.status != 0 && (answer.status < 200 || answer.status > 299))
    return Failure{Failure::Kind::badStatus, answer.status, {}};
  const auto info = OpenRouterKeyInfo::decode(answer.body);
  if (!info) return Failure{Failure::Kind::malformed, 0, {}};
  return *info;
}

}  // namespace

void probe(const QString& apiKey, QObject* context, std::function<void(const Result&)> done,
           const BoundedRequest::Limits& limits) {
  const QUrl url(OpenRouterVault::apiBaseURL() + QStringLiteral("/v1/key"), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    QMetaObject::invokeMethod(
        context, [done] { done(Failure{Failure::Kind::malformed, 0, {}}); }, Qt::QueuedConnection);
    return;
  }
  BoundedRequest::Call call{GatewayRequest::bearer(url, apiKey), BoundedRequest::Verb::get, {}, true, limits};
  BoundedRequest::send(call, context, [done = std::move(done)](const BoundedRequest::Answer& answer) {
    done(keyProbeResultOf(answer));
  });
}

}  // namespace OpenRouterKeyProbe
