// A Cursor state database written through SQLite, the agent's credentials file, and a stub
// that answers as both usage hosts, for the usage store's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace usagefixtures {

// A JWT whose payload {"sub": sub} is written base64url without padding.
QByteArray jwt(const QByteArray& sub);
// ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB) holding cursorAuth/accessToken =
// `token` (a NULL value when none); false when SQLite failed.
bool writeCursorDatabase(const QString& path, const std::optional<QByteArray>& token);
// Deletes every row of ItemTable; false when SQLite failed.
bool emptyCursorDatabase(const QString& path);
// ~/.claude/.credentials.json with the token, mode 0600.
bool writeCredentials(const QString& token);
// ${XDG_CONFIG_HOME}/Cursor/User/globalStorage/state.vscdb
QString cursorDatabasePath();

}  // namespace usagefixtures
