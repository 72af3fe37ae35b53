// Asks a model why one agent session cost what it cost and what would make the next one like it
// cheaper, from the session's accounting alone (SessionAdvisorDataset), and keeps the answer. The
// same dataset for the same session asked again within 300 s keeps the shown answer; `force`
// asks anyway; a failure clears that cache. One request at a time: a call while one runs is
// ignored. Main thread; the answer is bound to this object and dropped once it is gone.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "catalog/session_summary.h"

class SessionAdvisor : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kCacheSeconds = 300;
  static inline const QString kLabel = QStringLiteral("session");

  struct State {
    enum class Kind { idle, running, ready, failed };
    Kind kind = Kind::idle;
    QString text;  // the advice (markdown) when ready, the failure text when failed

    static State ready(QString text) { return {Kind::ready, std::move(text)}; }
    static State failed(QString text) { return {Kind::failed, std::move(text)}; }
    static State running() { return {Kind::running, {}}; }
    bool operator==(const State&) const = default;
  };

  using Done = std::function<void(bool succeeded, const QString& text)>;
  // Sends the dataset with the instructions; calls `done` once, on the thread of `context`.
  using Request = std::function<void(const QString& dataset, const QString& instructions, QObject* context, Done done)>;
  using Clock = std::function<QDateTime()>;

  // The Messages API with the label "session".
  static Request messagesApi();

  explicit SessionAdvisor(Request request = messagesApi(), Clock clock = {}, QObject* parent = nullptr);

  void advise(const SessionSummary& summary, bool force);
  // Back to idle with no session, the shown answer's cache kept; an answer still on its way from
  // before is dropped, so that it never shows for the next session asked about.
  void reset();
  static QString dataset(const SessionSummary& summary);

  const State& state() const { return state_; }
  const std::optional<QDateTime>& generatedAt() const { return generatedAt_; }
  const std::optional<QString>& sessionId() const { return sessionId_; }

 Q_SIGNALS:
  void stateChanged();

 private:
  QDateTime now() const;
  bool cacheHolds(const QString& dataset, const QString& sessionId, const QDateTime& now) const;
  void finish(quint64 round, const QString& dataset, bool succeeded, const QString& text);
  void setState(State state);

  Request request_;
  Clock clock_;
  State state_;
  std::optional<QDateTime> generatedAt_;
  std::optional<QString> sessionId_;
  std::optional<QString> cachedFor_;
  std::optional<QDateTime> cachedAt_;
  quint64 round_ = 0;
};
