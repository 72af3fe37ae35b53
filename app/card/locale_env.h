// Makes sure a card's process environment names an installed UTF-8 locale.
#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace LocaleEnv {

inline const QStringList fallbacks{QStringLiteral("en_US.UTF-8"), QStringLiteral("C.UTF-8")};

// True when the C library can load the locale (newlocale), "utf8" and "UTF-8" alike.
bool installed(const QString& name);
// The codeset after the last "." (modifier after "@" ignored) is UTF-8 and the locale loads.
bool isUTF8(const std::optional<QString>& value);
// <language>_<REGION>.UTF-8 of the user's locale when it has both, then the fallbacks.
QStringList candidates(const QLocale& userLocale = QLocale::system());
QString preferredUTF8Locale(const QLocale& userLocale = QLocale::system());
// LC_ALL, LC_CTYPE, LANG decide in that order; when the deciding value is not an installed UTF-8
// locale, LANG is set to the preferred one, and LC_CTYPE / LC_ALL only where already present.
void ensureUTF8(QMap<QString, QString>& environment, const QLocale& userLocale = QLocale::system());

}  // namespace LocaleEnv
