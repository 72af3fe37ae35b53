#include "tendrel/tendrel_connector_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "kit/network/bounded_request.h"
#include "kit/network/network_access.h"
#include "tendrel/tendrel_gateway_access.h"
#include "tendrel/tendrel_mcp_list.h"

namespace TendrelConnectorCatalog {

QUrl endpoint() {
  const QUrl url(TendrelGatewayAccess::messagesBaseURL() + QStringLiteral("/v1/mcp_servers?limit=1000"), QUrl::StrictMode);
  return NetworkAccess::allowsSecrets(url) ? url : QUrl();
}

QMap<QString, QString> parse(const QByteArray& body) {
  QMap<QString, QString> ids;
  const QJsonValue data = QJsonDocument::fromJson(body).object().value(QLatin1String("data"));
  for (const QJsonValue& item : data.toArray()) {
    const QJsonValue id = item.toObject().value(QLatin1String("id"));
    const QJsonValue name = item.toObject().value(QLatin1String("display_name"));
    if (id.isString() && name.isString()) ids.insert(TendrelMcpSpawn::connectorPrefix + name.toString(), id.toString());
  }
  return ids;
}

void fetch(QObject* context, std::function<void(const QMap<QString, QString>&)> done) {
  const QUrl url = endpoint();
  const std::optional<QString> token = url.isValid() ? TendrelGatewayAccess::agentToken() : std::nullopt;
  if (!token) {
    QTimer::singleShot(0, context, [done] { done({}); });
    return;
  }
  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  call.request.setRawHeader("anthropic-beta", "mcp-servers-2025-12-04");
  call.request.setRawHeader("anthropic-version", "2023-06-01");
  call.limits = {deadline, maxBody};
  BoundedRequest::send(call, context, [done](const BoundedRequest::Answer& answer) {
    const bool ok = answer.responded && answer.status >= 200 && answer.status <= 299;
    done(ok ? parse(answer.body) : QMap<QString, QString>{});
  });
}

}  // namespace TendrelConnectorCatalog
