// The update feed: an XML document listing released versions, each with its package address and
// the package's detached Ed25519 signature (base64):
//   <feed><item><version>1.2.0</version><url>https://host/ambrel-1.2.0.tar.gz</url>
//         <signature>BASE64</signature><notes>text</notes></item>...</feed>
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct UpdateItem {
  QString version;
  QUrl url;
  QByteArray signature;  // decoded
  QString notes;
};

namespace UpdateFeed {

// Items with a version, an address and a signature; malformed items are skipped.
QList<UpdateItem> parse(const QByteArray& xml);
// Dotted numeric comparison ("1.10" > "1.9"; missing parts count as 0); -1, 0 or 1.
int compareVersions(const QString& a, const QString& b);
// The newest item strictly newer than `current` (never a downgrade or the same version).
std::optional<UpdateItem> newestAfter(const QList<UpdateItem>& items, const QString& current);
// HTTPS, or plain HTTP to a loopback address (a feed on this machine).
bool isAllowedAddress(const QUrl& url);

}  // namespace UpdateFeed
