// Cursor's session token, borrowed from its desktop application's own state database
// (${XDG_CONFIG_HOME:-~/.config}/Cursor/User/globalStorage/state.vscdb), opened read-only and
// immutable so SQLite takes no lock on Cursor's file and writes nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace CursorStateDatabase {

QString path();
// "file:" + the path percent-encoded (all but unreserved characters and "/") + "?immutable=1":
// a "#", "?" or "%" in the path then names the same file, not another one.
QByteArray uri(const QString& path);
// The value of cursorAuth/accessToken; none when the file is missing, is not a database, or has
// no such row or a NULL value.
std::optional<QString> accessToken(const QString& path = CursorStateDatabase::path());
// The last non-empty "|" piece of the JWT payload's "sub"; none when the token is not a JWT with
// such a claim.
std::optional<QString> userIdFromJwt(const QString& token);

}  // namespace CursorStateDatabase
