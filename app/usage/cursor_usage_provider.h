// Cursor's monthly request allowance and spend: the session token from Cursor's own state
// database, then GET <cursorWeb.baseURL>/api/usage?user=<id> and, after it succeeded, a POST to
// /api/dashboard/get-aggregated-usage-events. The token and the cookie go only into the Cookie
// header of those two requests; they are never stored, shown or logged.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <optional>

#include "usage/usage_provider.h"

class CursorUsageProvider : public UsageProvider {
 public:
  static inline const QString kBaseURLKey = QStringLiteral("cursorWeb.baseURL");
  static inline const QString kDefaultBaseURL = QStringLiteral("https://cursor.com");

  struct RequestsUsage {
    qint64 used = 0;
    std::optional<qint64> max;
    std::optional<QDateTime> resetsAt;
  };

  explicit CursorUsageProvider(Limits limits = {}) : limits_(limits) {}
  void fetch(QObject* context, Done done) override;

  // The setting, trimmed and without a trailing "/"; invalid unless a secret may go there.
  static QUrl baseURL();
  // The usage answer's figures: none when it holds no usage entry ("vazio"); `isObject` false when
  // the body is not a JSON object at all.
  static std::optional<RequestsUsage> decodeUsage(const QByteArray& body, bool* isObject);
  static std::optional<double> decodeSpendCents(const QByteArray& body);
  static QList<UsageMetric> metrics(const RequestsUsage& usage, std::optional<double> spendCents,
                                    const QDateTime& now);

 private:
  void fetchSpend(const QUrl& base, const QByteArray& cookie, RequestsUsage usage, QObject* context, Done done);

  Limits limits_;
};
