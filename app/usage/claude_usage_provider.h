// The agent vendor's plan quota of the user's own account: GET <Messages API base>/api/oauth/usage
// with the agent CLI's own OAuth token as the bearer, read into the session and weekly rows, the
// raw percentages and reset times, and the reading's diagnostics. The token is used for this one
// request only; it is never stored, shown or logged.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <functional>
#include <optional>

#include "usage/usage_provider.h"

class ClaudeUsageProvider : public UsageProvider {
 public:
  static inline const QString kSessionKind = QStringLiteral("session");
  static inline const QString kWeeklyKind = QStringLiteral("weekly_all");

  // The agent CLI's token at the moment of a fetch. refused: the system denied reading its
  // credentials; unavailable: any other failed read, which may pass on its own.
  struct Token {
    enum class Kind { token, missing, refused, unavailable };
    Kind kind = Kind::missing;
    QString value;
  };
  // Where the provider takes its token and the Messages API base URL from (the composition root
  // hands in the agent's credentials and the setting "messagesApi.baseURL").
  struct Sources {
    std::function<Token()> readToken;
    std::function<QString()> baseURL;
  };

  explicit ClaudeUsageProvider(Sources sources, Limits limits = {})
      : sources_(std::move(sources)), limits_(limits) {}
  void fetch(QObject* context, Done done) override;

  // The base followed by "/api/oauth/usage"; invalid unless a secret may go there.
  static QUrl endpoint(const QString& base);
  // A status-200 body read strictly: none when it is not the expected object, or a listed key
  // holds a value of the wrong type.
  static std::optional<ProviderUsage> decode(const QByteArray& body, const QDateTime& now);
  // A reply turned into a reading, the body of a 200 decoded.
  static ProviderUsage readingOf(int status, const QByteArray& body, const QByteArray& retryAfter,
                                 const QDateTime& now);
  // Logs the shape of the first status-200 body of the process, whatever it holds; later bodies
  // are not looked at. True when this call was the first.
  static bool logShapeOnce(const QByteArray& body);

 private:
  Sources sources_;
  Limits limits_;
};
