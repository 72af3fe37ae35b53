#include "gateways/gateway_request.h"

#include "gateways/gateway_vault.h"

namespace GatewayRequest {

std::optional<QUrl> endpoint(const QString& baseURL, const QString& path) {
  const auto base = GatewayVault::normalizedBaseURL(baseURL);
  if (!base) return std::nullopt;
  const QUrl url(*base + path, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

QNetworkRequest bearer(const QUrl& url, const QString& apiKey) {
  QNetworkRequest request(url);
  request.setRawHeader("Authorization", "Bearer " + apiKey.trimmed().toUtf8());
  return request;
}

}  // namespace GatewayRequest
