// The phone page and its web-app manifest. The page is one document built at every request in the
// current interface language: its markup, the style sheet and the themes, the theme restore
// before the first paint, the labels and the page script (the last three from the app's
// resources under phone/). Main thread (the translation lookup).
#pragma once

#include <QByteArray>

#include "phone/mobile_web_labels.h"

namespace MobileWebApp {

QByteArray html();
// The same over `lookup` in place of the interface language's translations.
QByteArray html(const MobileWebLabels::Lookup& lookup);
// Seven members, one per line, "start_url" carrying the token; the token is a checked token
// (URL-safe alphabet only), written through the JSON string writer all the same.
QByteArray manifest(const QByteArray& token);

}  // namespace MobileWebApp
