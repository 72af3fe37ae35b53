// The app's one HTTP client and the one rule for where a secret may travel over it.
#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace NetworkAccess {

// The process-wide manager, created on first use and owned by the application; main thread only.
QNetworkAccessManager& manager();

// Whether a request that carries a key or token may go to `url`: https with a host, or plain
// http to this machine only (localhost, 127.0.0.0/8, ::1), so a secret never crosses the
// network in the clear.
bool allowsSecrets(const QUrl& url);

// The failure text of a request refused by that rule.
inline const QString kPlainHttpRefused = QStringLiteral("plain HTTP is only for gateways on this machine");

}  // namespace NetworkAccess
