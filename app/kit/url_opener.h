// Opens web addresses in the user's browser (the desktop's handler for the scheme). One process-
// wide opener that tests replace to see what would have been opened. Main thread.
#pragma once

#include <QUrl>
#include <functional>

namespace UrlOpener {

// Hands `url` to the opener; an invalid or empty address does nothing.
void open(const QUrl& url);
// Replaces the opener (none: the desktop's again).
void setOpener(std::function<void(const QUrl&)> opener);

}  // namespace UrlOpener
