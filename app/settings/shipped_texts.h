// The texts that ship with the app for what it has no address for: the terms of use and the
// privacy note, markdown resources in each interface language (":/texts/<code>/<name>.md"). A
// link names one by an address of its own scheme, "ambrel-text:<name>", which only the app
// opens. Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "kit/ui_language.h"

namespace ShippedTexts {

// "terms" and "privacy".
QStringList names();
// The text of `name` in `language`; empty for a name that is none of them.
QString markdown(const QString& name, UILanguage language);
// "ambrel-text:<name>".
QUrl address(const QString& name);
// The name an address of a shipped text names; none for any other address.
std::optional<QString> nameOf(const QUrl& address);

}  // namespace ShippedTexts
