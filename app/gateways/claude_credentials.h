// The agent CLI's OAuth access token, borrowed at the moment of a call, only after the user's
// consent. The CLI keeps its login in ~/.claude/.credentials.json; where a Secret Service item of
// the service "Claude Code-credentials" exists instead, it is read the same way. Both hold
//   {"claudeAiOauth": {"accessToken": "..."}}
// The token is never stored, logged or shown by the app; callers use it only as the bearer
// credential of the request at hand.
#pragma once

#include <QString>

namespace ClaudeCredentials {

inline const QString keychainService = QStringLiteral("Claude Code-credentials");

class TokenResult {
 public:
  // refused: the system denied reading the credentials file (EACCES, EPERM). unavailable: any other
  // failed read, of the file (EIO, EISDIR, too large) or of the Secret Service item (locked,
  // refused, a malformed reply); it may pass on its own, so nothing about it is remembered.
  enum class Kind { token, missing, refused, unavailable };

  static TokenResult token(QString value) { return TokenResult(Kind::token, std::move(value)); }
  static TokenResult missing() { return TokenResult(Kind::missing, {}); }
  static TokenResult refused() { return TokenResult(Kind::refused, {}); }
  static TokenResult unavailable() { return TokenResult(Kind::unavailable, {}); }

  Kind kind() const { return kind_; }
  bool hasToken() const { return kind_ == Kind::token; }
  // Empty unless kind() is token.
  const QString& value() const { return value_; }

 private:
  TokenResult(Kind kind, QString value) : kind_(kind), value_(std::move(value)) {}
  Kind kind_;
  QString value_;
};

// ~/.claude/.credentials.json
QString credentialsFile();

// Synchronous. Without a stored "granted" consent nothing is read and the answer is missing.
// Otherwise the credentials file decides when it exists, else the Secret Service item: a source
// that is not there or holds no token in the shape above gives missing, a failed read refused or
// unavailable (with one diagnostic event carrying "status" and "meaning").
TokenResult readToken();

}  // namespace ClaudeCredentials
