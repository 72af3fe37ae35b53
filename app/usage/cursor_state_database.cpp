#include "usage/cursor_state_database.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <sqlite3.h>

#include "kit/paths.h"

namespace CursorStateDatabase {

QString path() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir(Paths::home()).filePath(QStringLiteral(".config"));
  return QDir(config).filePath(QStringLiteral("Cursor/User/globalStorage/state.vscdb"));
}

QByteArray uri(const QString& path) {
  return "file:" + QFile::encodeName(path).toPercentEncoding("/") + "?immutable=1";
}

std::optional<QString> accessToken(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(uri(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::optional<QString> token;
  if (opened == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM ItemTable WHERE key='cursorAuth/accessToken' LIMIT 1", -1,
                           &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      const int bytes = sqlite3_column_bytes(statement, 0);
      if (text) token = QString::fromUtf8(text, bytes);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);  // also after a failed open, which still hands back a handle
  return token;
}

std::optional<QString> userIdFromJwt(const QString& token) {
  const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
  if (pieces.size() < 2) return std::nullopt;
  QByteArray payload = pieces[1].toLatin1().replace('-', '+').replace('_', '/');
  while (payload.size() % 4 != 0) payload.append('=');
  const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(*decoded);
  if (!document.isObject()) return std::nullopt;
  const QJsonValue sub = document.object().value(QLatin1String("sub"));
  if (!sub.isString()) return std::nullopt;
  const QStringList parts = sub.toString().split(u'|', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return std::nullopt;
  return parts.last();
}

}  // namespace CursorStateDatabase
