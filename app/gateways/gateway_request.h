// The requests every gateway client sends: an endpoint under a normalised base URL and the one
// header that carries the key.
#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <optional>

namespace GatewayRequest {

// The normalised `baseURL` followed by `path` ("/v1/models"); none when the base does not
// normalise or the result is no valid URL.
std::optional<QUrl> endpoint(const QString& baseURL, const QString& path);
// A request to `url` with "Authorization: Bearer <key trimmed>" (the scheme word alone for an
// empty key) and no other header of its own.
QNetworkRequest bearer(const QUrl& url, const QString& apiKey);

}  // namespace GatewayRequest
