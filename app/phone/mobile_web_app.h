// The phone page and its web-app manifest. The page is a fixed placeholder titled "ambrel
// Monitor" with no script until the phone page itself is built.
#pragma once

#include <QByteArray>

namespace MobileWebApp {

QByteArray html();
// Seven members, one per line, "start_url" carrying the token; the token is a checked token
// (URL-safe alphabet only), written through the JSON string writer all the same.
QByteArray manifest(const QByteArray& token);

}  // namespace MobileWebApp
