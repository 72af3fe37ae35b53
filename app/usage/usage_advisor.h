// The dashboard's usage advisor: condenses the range's usage and the quota into one dataset, asks
// a model for advice grounded in it, and keeps the answer. An identical dataset asked again within
// 300 s keeps the present answer; a failure clears that cache but keeps the time of the last
// answer. Lives on the main thread; a request under way still completes after its panel closed.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "usage/usage_aggregates.h"
#include "usage/usage_quota_snapshot.h"

class UsageAdvisor : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kCacheSeconds = 300;
  static inline const QString kLabel = QStringLiteral("usage");

  struct State {
    enum class Kind { ready, failed, idle, running };
    Kind kind = Kind::idle;
    QString text;  // the advice (markdown) when ready, the failure text when failed

    static State ready(QString text) { return {Kind::ready, std::move(text)}; }
    static State failed(QString text) { return {Kind::failed, std::move(text)}; }
    static State idle() { return {}; }
    static State running() { return {Kind::running, {}}; }
    bool operator==(const State&) const = default;
  };

  // The answer to one request: the reply text, or a failure text ready to show.
  using Done = std::function<void(bool succeeded, const QString& text)>;
  // Sends one dataset to the model and calls `done` once, on the thread of `context`. The app
  // gives the Messages API with the default usage instructions and the label "usage".
  using Request = std::function<void(const QString& dataset, QObject* context, Done done)>;
  using Clock = std::function<QDateTime()>;

  // The system clock.
  explicit UsageAdvisor(Request request, QObject* parent = nullptr);
  UsageAdvisor(Request request, Clock clock, QObject* parent = nullptr);

  void advise(const UsageAggregates& aggregates, UsageRange range, const UsageQuotaSnapshot& quota, bool force);
  static QString dataset(const UsageAggregates& aggregates, UsageRange range, const UsageQuotaSnapshot& quota,
                         const QDateTime& now);

  const State& state() const { return state_; }
  void setState(State state);
  const std::optional<QDateTime>& generatedAt() const { return generatedAt_; }
  void setGeneratedAt(std::optional<QDateTime> at);

 Q_SIGNALS:
  void stateChanged();
  void generatedAtChanged();

 private:
  bool cacheHolds(const QString& dataset, const QDateTime& now) const;
  void finish(const QString& dataset, bool succeeded, const QString& text);

  Request request_;
  Clock clock_;
  State state_;
  std::optional<QDateTime> generatedAt_;
  std::optional<QString> cachedFor_;
  std::optional<QDateTime> cachedAt_;
};
