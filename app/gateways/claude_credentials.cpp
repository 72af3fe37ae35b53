#include "gateways/claude_credentials.h"

#include <QDir>
#include <cerrno>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/keychain/keychain.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "gateways/keychain_consent.h"

namespace ClaudeCredentials {
namespace {

TokenResult tokenFrom(const QByteArray& data) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return TokenResult::missing();
  const QJsonValue oauth = document.object().value(QLatin1String("claudeAiOauth"));
  if (!oauth.isObject()) return TokenResult::missing();
  const QJsonValue token = oauth.toObject().value(QLatin1String("accessToken"));
  if (!token.isString()) return TokenResult::missing();
  return TokenResult::token(token.toString());
}

enum class Source { file, secretService };

// Told apart by the source, never by the number: the file's EPERM is 1, as is Keychain::unavailable.
TokenResult credentialFailureOf(const Keychain::Item& item, Source source) {
  const bool refused = source == Source::file && (item.code == EACCES || item.code == EPERM);
  return refused ? TokenResult::refused() : TokenResult::unavailable();
}

TokenResult answerFor(const Keychain::Item& item, Source source) {
  switch (item.status) {
    case Keychain::Item::Status::found:
      return tokenFrom(item.data);
    case Keychain::Item::Status::notFound:
      return TokenResult::missing();
    case Keychain::Item::Status::failed:
      break;
  }
  DebugLog::event(QStringLiteral("claude_credentials_blocked"),
                  {{QStringLiteral("status"), QString::number(item.code)},
                   {QStringLiteral("meaning"), item.meaning}});
  return credentialFailureOf(item, source);
}

}  // namespace

QString credentialsFile() {
  return QDir(Paths::home()).filePath(QStringLiteral(".claude/.credentials.json"));
}

TokenResult readToken() {
  if (KeychainConsent::storedDecision() != KeychainConsent::Decision::granted)
    return TokenResult::missing();
  const Keychain::Item fromFile = Keychain::readFile(credentialsFile());
  if (fromFile.status != Keychain::Item::Status::notFound) return answerFor(fromFile, Source::file);
  return answerFor(Keychain::shared().read(keychainService), Source::secretService);
}

}  // namespace ClaudeCredentials
