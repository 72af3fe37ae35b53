#include "sessions/vault/env_resolver.h"

#include <QCryptographicHash>

namespace EnvResolver {

const QStringList& reserved() {
  static const QStringList names{
      QStringLiteral("CLAUDE_CODE_HARBOR_KITE"), QStringLiteral("TERM"),
      QStringLiteral("COLORTERM"), QStringLiteral("CLAUDE_CODE_SESSION_ID"),
      QStringLiteral("CLAUDE_CODE_CHILD_SESSION"), QStringLiteral("CLAUDE_CODE_ENTRYPOINT"),
      QStringLiteral("CLAUDE_CODE_MESSAGING_SOCKET"), QStringLiteral("CLAUDE_PID"),
      QStringLiteral("FORCE_PROMPT_CACHING_5M"), QStringLiteral("CLAUDE_CODE_DISABLE_AUTO_MEMORY"),
      QStringLiteral("ZB_TENDREL_TOOLS")};
  return names;
}

bool isValidName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  return true;
}

QString fingerprintOf(const QMap<QString, QString>& pairs) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
    hash.addData(QString(it.key() + u'=' + it.value() + u'\n').toUtf8());
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace EnvResolver
