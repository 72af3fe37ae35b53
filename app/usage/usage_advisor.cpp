#include "usage/usage_advisor.h"

#include "kit/debug_log.h"
#include "usage/usage_advisor_dataset.h"

UsageAdvisor::UsageAdvisor(Request request, QObject* parent)
    : UsageAdvisor(std::move(request), [] { return QDateTime::currentDateTimeUtc(); }, parent) {}

UsageAdvisor::UsageAdvisor(Request request, Clock clock, QObject* parent)
    : QObject(parent), request_(std::move(request)), clock_(std::move(clock)) {}

QString UsageAdvisor::dataset(const UsageAggregates& aggregates, UsageRange range, const UsageQuotaSnapshot& quota,
                              const QDateTime& now) {
  return UsageAdvisorDataset::build(aggregates, range, quota, now);
}

void UsageAdvisor::setState(State state) {
  if (state_ == state) return;
  state_ = std::move(state);
  Q_EMIT stateChanged();
}

void UsageAdvisor::setGeneratedAt(std::optional<QDateTime> at) {
  if (generatedAt_ == at) return;
  generatedAt_ = std::move(at);
  Q_EMIT generatedAtChanged();
}

bool UsageAdvisor::cacheHolds(const QString& dataset, const QDateTime& now) const {
  return state_.kind == State::Kind::ready && cachedFor_ && *cachedFor_ == dataset && cachedAt_ &&
         cachedAt_->msecsTo(now) < kCacheSeconds * 1000;
}

void UsageAdvisor::advise(const UsageAggregates& aggregates, UsageRange range, const UsageQuotaSnapshot& quota,
                          bool force) {
  if (state_.kind == State::Kind::running) return;
  const QDateTime now = clock_();
  const QString text = dataset(aggregates, range, quota, now);
  if (!force && cacheHolds(text, now)) {
    DebugLog::event(QStringLiteral("usage_advisor_cached"),
                    {{QStringLiteral("age_s"), QString::number(cachedAt_->secsTo(now))}});
    return;
  }
  setState(State::running());
  if (!request_) {
    finish(text, false, QString());
    return;
  }
  request_(text, this, [this, text](bool succeeded, const QString& reply) { finish(text, succeeded, reply); });
}

void UsageAdvisor::finish(const QString& dataset, bool succeeded, const QString& text) {
  if (succeeded) {
    const QDateTime now = clock_();
    cachedFor_ = dataset;
    cachedAt_ = now;
    setGeneratedAt(now);
    setState(State::ready(text));
    return;
  }
  cachedFor_.reset();
  cachedAt_.reset();
  setState(State::failed(text));
}
