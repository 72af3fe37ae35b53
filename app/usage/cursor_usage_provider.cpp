#include "usage/cursor_usage_provider.h"

#include <QSettings>
#include <algorithm>

#include "kit/json_fields.h"
#include "kit/network/bounded_request.h"
#include "kit/network/network_access.h"
#include "usage/cursor_state_database.h"
#include "usage/usage_format.h"

namespace {

using CursorKind = ProviderUsage::Kind;
using CursorStatus = ProviderUsage::Status;

ProviderUsage cursorFailure(CursorStatus status, std::optional<double> retryAfter = std::nullopt) {
  return ProviderUsage::placeholder(ProviderUsage::kCursorName, std::move(status), retryAfter);
}

// Both go into a Cookie header: a control character, a space or ";" would change what it says.
bool safeInCookie(const QString& text) {
  return std::none_of(text.cbegin(), text.cend(),
                      [](QChar c) { return c.unicode() < 0x21 || c.unicode() == 0x7f || c == u';'; });
}

BoundedRequest::Call callTo(const QUrl& url, const QByteArray& cookie, const UsageProvider::Limits& limits) {
  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.request.setRawHeader("Cookie", cookie);
  call.carriesSecret = true;
  call.limits = {limits.deadline, limits.maxBody};
  return call;
}

QUrl withPath(const QUrl& base, const QString& path) {
  QUrl url = base;
  url.setPath(base.path() + path);
  return url;
}

}  // namespace

QUrl CursorUsageProvider::baseURL() {
  QString base = QSettings().value(kBaseURLKey).toString().trimmed();
  if (base.isEmpty()) base = kDefaultBaseURL;
  while (base.endsWith(u'/')) base.chop(1);
  const QUrl url(base, QUrl::StrictMode);
  return url.isValid() && NetworkAccess::allowsSecrets(url) ? url : QUrl();
}

std::optional<CursorUsageProvider::RequestsUsage> CursorUsageProvider::decodeUsage(const QByteArray& body,
                                                                                  bool* isObject) {
  const std::optional<QJsonObject> root = JsonFields::parseObject(body);
  *isObject = root.has_value();
  if (!root) return std::nullopt;
  std::optional<RequestsUsage> best;
  for (auto it = root->constBegin(); it != root->constEnd(); ++it) {
    if (it.key() == QLatin1String("startOfMonth") || !it.value().isObject()) continue;
    const QJsonObject entry = it.value().toObject();
    std::optional<qint64> used;
    if (!JsonFields::optionalWholeNumber(entry, QStringLiteral("numRequests"), &used) || !used) continue;
    if (best && *used <= best->used) continue;
    std::optional<qint64> max;
    if (!JsonFields::optionalWholeNumber(entry, QStringLiteral("maxRequestUsage"), &max)) max.reset();
    best = RequestsUsage{*used, max, std::nullopt};
  }
  if (!best) return std::nullopt;
  if (const std::optional<QString> start = JsonFields::string(*root, QStringLiteral("startOfMonth")))
    if (const std::optional<QDateTime> date = UsageFormat::date(*start)) best->resetsAt = date->toLocalTime().addMonths(1);
  return best;
}

std::optional<double> CursorUsageProvider::decodeSpendCents(const QByteArray& body) {
  const std::optional<QJsonObject> root = JsonFields::parseObject(body);
  if (!root) return std::nullopt;
  return JsonFields::finiteNumber(*root, QStringLiteral("totalCostCents"));
}

QList<UsageMetric> CursorUsageProvider::metrics(const RequestsUsage& usage, std::optional<double> spendCents,
                                                const QDateTime& now) {
  const bool hasMax = usage.max && *usage.max >= 1;
  UsageMetric requests{QStringLiteral("Requests"),
                       hasMax ? std::optional<double>(double(usage.used) / double(*usage.max) * 100.0) : std::nullopt,
                       hasMax ? QStringLiteral("%1/%2").arg(usage.used).arg(*usage.max) : QString::number(usage.used),
                       UsageFormat::resetsLabel(usage.resetsAt, now)};
  QList<UsageMetric> rows{requests};
  if (spendCents)
    rows.append(UsageMetric{QStringLiteral("Uso"), std::nullopt, QString::asprintf("$%.2f", *spendCents / 100.0),
                            QStringLiteral("este ciclo")});
  return rows;
}

void CursorUsageProvider::fetch(QObject* context, Done done) {
  const std::optional<QString> token = CursorStateDatabase::accessToken();
  const std::optional<QString> user = token ? CursorStateDatabase::userIdFromJwt(*token) : std::nullopt;
  if (!token || !user || !safeInCookie(*token) || !safeInCookie(*user))
    return answerLater(context, done, cursorFailure(CursorStatus::of(CursorKind::unauthenticated)));
  const QUrl base = baseURL();
  if (!base.isValid()) return answerLater(context, done, cursorFailure(CursorStatus::error(QStringLiteral("url"))));

  const QByteArray cookie = "WorkosCursorSessionToken=" + user->toUtf8() + "%3A%3A" + token->toUtf8();
  QUrl usageUrl = withPath(base, QStringLiteral("/api/usage"));
  usageUrl.setQuery(QStringLiteral("user=") + QString::fromLatin1(QUrl::toPercentEncoding(*user)), QUrl::StrictMode);

  BoundedRequest::send(callTo(usageUrl, cookie, limits_), context,
                       [this, base, cookie, context, done](const BoundedRequest::Answer& answer) {
    if (!answer.responded) return done(cursorFailure(CursorStatus::error(QStringLiteral("rede"))));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (answer.status == 401 || answer.status == 403) return done(cursorFailure(CursorStatus::of(CursorKind::unauthenticated)));
    if (answer.status == 429)
      return done(cursorFailure(CursorStatus::of(CursorKind::rateLimited), UsageFormat::retryAfter(answer.header("Retry-After"), now)));
    const QString httpText = QStringLiteral("HTTP %1").arg(answer.status);
    if (answer.status != 200) return done(cursorFailure(CursorStatus::error(httpText)));
    bool isObject = false;
    const std::optional<RequestsUsage> usage = decodeUsage(answer.body, &isObject);
    if (!isObject) return done(cursorFailure(CursorStatus::error(httpText)));
    if (!usage) return done(cursorFailure(CursorStatus::error(QStringLiteral("vazio"))));
    fetchSpend(base, cookie, *usage, context, done);
  });
}

void CursorUsageProvider::fetchSpend(const QUrl& base, const QByteArray& cookie, RequestsUsage usage,
                                     QObject* context, Done done) {
  BoundedRequest::Call call = callTo(withPath(base, QStringLiteral("/api/dashboard/get-aggregated-usage-events")),
                                     cookie, limits_);
  call.verb = BoundedRequest::Verb::post;
  call.body = "{}";
  const QString origin = base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                       QUrl::RemoveUserInfo).toString();
  call.request.setRawHeader("Content-Type", "application/json");
  call.request.setRawHeader("Origin", origin.toUtf8());
  call.request.setRawHeader("Referer", (origin + QStringLiteral("/dashboard")).toUtf8());
  BoundedRequest::send(call, context, [usage, done](const BoundedRequest::Answer& answer) {
    const std::optional<double> cents =
        answer.responded && answer.status == 200 ? decodeSpendCents(answer.body) : std::nullopt;
    ProviderUsage reading = ProviderUsage::placeholder(ProviderUsage::kCursorName, CursorStatus::of(CursorKind::ok));
    reading.metrics = metrics(usage, cents, QDateTime::currentDateTimeUtc());
    done(reading);
  });
}
