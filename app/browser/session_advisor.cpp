#include "browser/session_advisor.h"

#include "browser/session_advisor_dataset.h"
#include "browser/session_advisor_instructions.h"
#include "gateways/messages_client.h"
#include "kit/debug_log.h"

SessionAdvisor::Request SessionAdvisor::messagesApi() {
  return [](const QString& dataset, const QString& instructions, QObject* context, Done done) {
    MessagesClient::advise(dataset, instructions, kLabel, context,
                           [done = std::move(done)](const MessagesClient::Outcome& outcome) {
                             done(outcome.isSuccess(), outcome.text());
                           });
  };
}

SessionAdvisor::SessionAdvisor(Request request, Clock clock, QObject* parent)
    : QObject(parent), request_(std::move(request)), clock_(std::move(clock)) {}

QString SessionAdvisor::dataset(const SessionSummary& summary) { return SessionAdvisorDataset::build(summary); }

QDateTime SessionAdvisor::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

bool SessionAdvisor::cacheHolds(const QString& dataset, const QString& sessionId, const QDateTime& now) const {
  return state_.kind == State::Kind::ready && cachedFor_ == dataset && sessionId_ == sessionId && cachedAt_ &&
         cachedAt_->msecsTo(now) < kCacheSeconds * 1000;
}

void SessionAdvisor::advise(const SessionSummary& summary, bool force) {
  if (state_.kind == State::Kind::running) return;
  const QString text = dataset(summary);
  const QDateTime at = now();
  if (!force && cacheHolds(text, summary.sessionId, at)) {
    DebugLog::event(QStringLiteral("session_advisor_cached"),
                    {{QStringLiteral("session"), summary.sessionId},
                     {QStringLiteral("age_s"), QString::number(cachedAt_->secsTo(at))}});
    return;
  }
  setState(State::running());
  sessionId_ = summary.sessionId;
  const quint64 round = ++round_;
  if (!request_) {
    finish(round, text, false, QString());
    return;
  }
  request_(text, SessionAdvisorInstructions::current(), this,
           [this, round, text](bool succeeded, const QString& reply) { finish(round, text, succeeded, reply); });
}

void SessionAdvisor::reset() {
  ++round_;
  sessionId_.reset();
  setState(State{});
}

void SessionAdvisor::finish(quint64 round, const QString& dataset, bool succeeded, const QString& text) {
  if (round != round_) return;
  if (succeeded) {
    const QDateTime at = now();
    cachedFor_ = dataset;
    cachedAt_ = at;
    generatedAt_ = at;
    setState(State::ready(text));
    return;
  }
  cachedFor_.reset();
  cachedAt_.reset();
  setState(State::failed(text));
}

void SessionAdvisor::setState(State state) {
  if (state_ == state) return;
  state_ = std::move(state);
  Q_EMIT stateChanged();
}
