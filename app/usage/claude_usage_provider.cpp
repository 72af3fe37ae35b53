#include "usage/claude_usage_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

#include "kit/debug_log.h"
#include "kit/json_fields.h"
#include "kit/localization_manager.h"
#include "kit/network/bounded_request.h"
#include "kit/network/network_access.h"
#include "usage/usage_format.h"

namespace {

using VendorKind = ProviderUsage::Kind;
using VendorStatus = ProviderUsage::Status;

struct Limit {
  QString kind;
  double percent = 0;
  std::optional<QString> resetsAt;
  std::optional<bool> isActive;
  std::optional<QString> severity;
};

ProviderUsage vendorFailure(VendorStatus status, std::optional<double> retryAfter = std::nullopt) {
  return ProviderUsage::placeholder(ProviderUsage::kClaudeName, std::move(status), retryAfter);
}

std::optional<Limit> limitOf(const QJsonObject& o) {
  using namespace JsonFields;
  Limit limit;
  const std::optional<QString> kind = string(o, QStringLiteral("kind"));
  std::optional<double> percent;
  if (!kind || !optionalNumber(o, QStringLiteral("percent"), &percent) || !percent) return std::nullopt;
  limit.kind = *kind;
  limit.percent = *percent;
  if (!optionalString(o, QStringLiteral("resets_at"), &limit.resetsAt) ||
      !optionalBool(o, QStringLiteral("is_active"), &limit.isActive) ||
      !optionalString(o, QStringLiteral("severity"), &limit.severity))
    return std::nullopt;
  return limit;
}

// An optional nested object whose listed members are read by `read`; false on a wrong type.
template <typename Read>
bool optionalPart(const QJsonObject& parent, const char* key, Read read) {
  std::optional<QJsonObject> part;
  if (!JsonFields::optionalObject(parent, QLatin1String(key), &part)) return false;
  return !part || read(*part);
}

const Limit* firstLimitOf(const QList<Limit>& limits, const QString& kind) {
  const auto it = std::find_if(limits.cbegin(), limits.cend(), [&](const Limit& l) { return l.kind == kind; });
  return it == limits.cend() ? nullptr : &*it;
}

// The rounded percent with no fraction digits, never through an integer type, so that any
// finite value prints and -0 prints "0".
QString roundedPercentText(double percent) {
  double rounded = std::round(percent);
  if (rounded == 0) rounded = 0;
  return QString::number(rounded, 'f', 0) + u'%';
}

UsageMetric metricOf(const Limit& limit, const char* labelKey, const QDateTime& now) {
  const std::optional<QDateTime> resets = limit.resetsAt ? UsageFormat::date(*limit.resetsAt) : std::nullopt;
  return UsageMetric{localized(QString::fromLatin1(labelKey)), limit.percent, roundedPercentText(limit.percent),
                     UsageFormat::resetsLabel(resets, now)};
}

std::optional<QDateTime> resetOf(const Limit* limit) {
  if (!limit || !limit->resetsAt) return std::nullopt;
  return UsageFormat::date(*limit->resetsAt);
}

void logShape(const QJsonObject& root, qsizetype bytes) {
  QStringList rootKeys = root.keys();
  std::sort(rootKeys.begin(), rootKeys.end());
  QStringList kinds;
  std::set<QString> limitKeys;
  const QJsonValue limits = root.value(QLatin1String("limits"));
  const bool arrayOfObjects =
      limits.isArray() && std::all_of(limits.toArray().begin(), limits.toArray().end(),
                                      [](const QJsonValue& v) { return v.isObject(); });
  if (arrayOfObjects) {
    for (const QJsonValue& value : limits.toArray()) {
      const QJsonObject limit = value.toObject();
      if (limit.value(QLatin1String("kind")).isString()) kinds << limit.value(QLatin1String("kind")).toString();
      for (const QString& key : limit.keys()) limitKeys.insert(key);
    }
  }
  DebugLog::event(QStringLiteral("usage_claude_shape"),
                  {{QStringLiteral("chaves_raiz"), rootKeys.join(u',')},
                   {QStringLiteral("kinds"), kinds.join(u',')},
                   {QStringLiteral("chaves_de_limit"), QStringList(limitKeys.begin(), limitKeys.end()).join(u',')},
                   {QStringLiteral("bytes"), QString::number(bytes)}});
}

}  // namespace

QUrl ClaudeUsageProvider::endpoint(const QString& base) {
  const QUrl url(base + QStringLiteral("/api/oauth/usage"), QUrl::StrictMode);
  return url.isValid() && NetworkAccess::allowsSecrets(url) ? url : QUrl();
}

bool ClaudeUsageProvider::logShapeOnce(const QByteArray& body) {
  static bool logged = false;  // main thread only
  if (logged) return false;
  logged = true;
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (document.isObject()) logShape(document.object(), body.size());
  return true;
}

std::optional<ProviderUsage> ClaudeUsageProvider::decode(const QByteArray& body, const QDateTime& now) {
  using namespace JsonFields;
  const std::optional<QJsonObject> root = parseObject(body);
  if (!root) return std::nullopt;
  const std::optional<QJsonArray> limitArray = array(*root, QStringLiteral("limits"));
  if (!limitArray) return std::nullopt;
  const std::optional<QList<Limit>> limits = eachObject<Limit>(*limitArray, limitOf);
  if (!limits) return std::nullopt;

  QuotaDiagnostics d;
  const bool partsRead =
      optionalPart(*root, "five_hour", [&](const QJsonObject& o) {
        std::optional<QString> ignored;
        return optionalNumber(o, QStringLiteral("utilization"), &d.fiveHourUtilization) &&
               optionalString(o, QStringLiteral("resets_at"), &ignored);
      }) &&
      optionalPart(*root, "seven_day", [&](const QJsonObject& o) {
        std::optional<QString> ignored;
        return optionalNumber(o, QStringLiteral("utilization"), &d.sevenDayUtilization) &&
               optionalString(o, QStringLiteral("resets_at"), &ignored);
      }) &&
      optionalPart(*root, "extra_usage", [&](const QJsonObject& o) {
        return optionalBool(o, QStringLiteral("is_enabled"), &d.extraUsageEnabled) &&
               optionalBool(o, QStringLiteral("user_disabled"), &d.extraUsageUserDisabled) &&
               optionalBool(o, QStringLiteral("credits_ever_enabled"), &d.creditsEverEnabled);
      }) &&
      optionalPart(*root, "spend", [&](const QJsonObject& o) {
        return optionalBool(o, QStringLiteral("can_purchase_credits"), &d.canPurchaseCredits);
      });
  if (!partsRead) return std::nullopt;

  const Limit* session = firstLimitOf(*limits, kSessionKind);
  const Limit* weekly = firstLimitOf(*limits, kWeeklyKind);
  if (session) {
    d.sessionSeverity = session->severity;
    d.sessionIsActive = session->isActive;
  }
  if (weekly) {
    d.weeklySeverity = weekly->severity;
    d.weeklyIsActive = weekly->isActive;
  }

  ProviderUsage usage = ProviderUsage::placeholder(ProviderUsage::kClaudeName, VendorStatus::of(VendorKind::ok));
  if (session) usage.metrics.append(metricOf(*session, "Session Metric", now));
  if (weekly) usage.metrics.append(metricOf(*weekly, "Weekly Metric", now));
  if (session) usage.sessionPercent = session->percent;
  usage.sessionResetsAt = resetOf(session);
  if (weekly) usage.weeklyPercent = weekly->percent;
  usage.weeklyResetsAt = resetOf(weekly);
  if (!d.isEmpty()) usage.diagnostics = d;
  return usage;
}

ProviderUsage ClaudeUsageProvider::readingOf(int status, const QByteArray& body, const QByteArray& retryAfter,
                                             const QDateTime& now) {
  if (status == 401 || status == 403) return vendorFailure(VendorStatus::of(VendorKind::unauthenticated));
  if (status == 429) return vendorFailure(VendorStatus::of(VendorKind::rateLimited), UsageFormat::retryAfter(retryAfter, now));
  if (status != 200) return vendorFailure(VendorStatus::error(QStringLiteral("HTTP %1").arg(status)));
  logShapeOnce(body);
  if (std::optional<ProviderUsage> usage = decode(body, now)) return std::move(*usage);
  return vendorFailure(VendorStatus::error(QStringLiteral("rede")));
}

void ClaudeUsageProvider::fetch(QObject* context, Done done) {
  const Token token = sources_.readToken ? sources_.readToken() : Token{};
  switch (token.kind) {
    case Token::Kind::token:
      break;
    case Token::Kind::refused:
      return answerLater(context, done, vendorFailure(VendorStatus::of(VendorKind::keychainDenied)));
    case Token::Kind::missing:
    case Token::Kind::unavailable:
      return answerLater(context, done, vendorFailure(VendorStatus::of(VendorKind::unauthenticated)));
  }
  const QUrl url = endpoint(sources_.baseURL ? sources_.baseURL() : QString());
  if (!url.isValid()) return answerLater(context, done, vendorFailure(VendorStatus::error(QStringLiteral("url"))));

  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.request.setRawHeader("Authorization", "Bearer " + token.value.toUtf8());
  call.request.setRawHeader("anthropic-beta", "oauth-2025-04-20");
  call.request.setRawHeader("Content-Type", "application/json");
  call.carriesSecret = true;
  call.limits = {limits_.deadline, limits_.maxBody};
  BoundedRequest::send(call, context, [done](const BoundedRequest::Answer& answer) {
    if (!answer.responded) return done(vendorFailure(VendorStatus::error(QStringLiteral("rede"))));
    done(readingOf(answer.status, answer.body, answer.header("Retry-After"), QDateTime::currentDateTimeUtc()));
  });
}
