// The addresses of the help section's two buttons: the feedback form and the support form, set by
// the build (AMBREL_FEEDBACK_URL, AMBREL_SUPPORT_URL; empty by default). Only an https address is
// used: anything else gives no address, and the window then shows no button for it.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace HelpLinks {

// The text as an address to open, when it is a valid https address.
std::optional<QUrl> usable(const QString& text);
// The build's two addresses, as `usable` reads them.
std::optional<QUrl> feedback();
std::optional<QUrl> support();

}  // namespace HelpLinks
