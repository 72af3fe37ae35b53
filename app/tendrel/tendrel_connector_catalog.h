// The account's cloud connectors from the vendor's MCP-servers endpoint: the name the agent lists
// each under ("claude.ai " and its display name) to its connector id. Asked with the agent's own
// token, read after consent at the moment of the call; no token, no request.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace TendrelConnectorCatalog {

inline constexpr std::chrono::milliseconds deadline{8000};
inline constexpr qint64 maxBody = 4 * 1024 * 1024;

// "messagesApi.baseURL" + "/v1/mcp_servers?limit=1000"; invalid when the token may not go there.
QUrl endpoint();
// {"data":[{"id","display_name"}…]}: the prefixed name to the id, a later name over an earlier.
QMap<QString, QString> parse(const QByteArray& body);
// Main thread. `done` gets the catalogue, empty on any failure, once, unless `context` goes first.
void fetch(QObject* context, std::function<void(const QMap<QString, QString>&)> done);

}  // namespace TendrelConnectorCatalog
