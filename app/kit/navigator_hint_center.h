// The one arbiter of the navigator's hover hints: views report hover and leave with an id and a
// priority, and the center decides which single bubble is visible. A bubble opens 2.0 s after its
// view was armed, closes 0.08 s after its view is left, and for 0.3 s after a bubble closed the
// next one opens at once. A higher priority (a control, 10) blocks a lower one (its row, 0); an
// equal or higher one takes over. Time comes from an injectable clock and timers, so that tests
// step it; the app's are CLOCK_MONOTONIC and precise single-shot QTimers.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ExpiryTimer;
class MonotonicClock;

class NavigatorHintCenter : public QObject {
  Q_OBJECT
 public:
  struct Payload {
    std::optional<QString> title;
    QString text;
    QPointF point;  // window coordinates, top left origin
    bool operator==(const Payload&) const = default;
  };
  using TimerFactory = std::function<std::unique_ptr<ExpiryTimer>()>;

  static constexpr std::chrono::milliseconds openDelay{2000};
  static constexpr std::chrono::milliseconds closeDelay{80};
  static constexpr std::chrono::milliseconds warmWindow{300};

  NavigatorHintCenter(std::shared_ptr<const MonotonicClock> clock, TimerFactory timers, QObject* parent = nullptr);
  ~NavigatorHintCenter() override;

  // The process-wide center, created on first use with the real clock and timers.
  static NavigatorHintCenter& shared();
  // Puts another center in its place (tests step time with a fake clock); the old one goes away.
  static void replaceShared(std::unique_ptr<NavigatorHintCenter> center);

  void hover(const QString& id, int priority, const std::optional<QString>& title, const QString& text,
             const QPointF& point);
  void leave(const QString& id);
  void hideNow();

  const std::optional<Payload>& payload() const { return payload_; }
  const std::optional<QString>& armedId() const { return armedId_; }
  int armedPriority() const { return armedPriority_; }
  const std::optional<Payload>& pending() const { return pending_; }
  bool opening() const;
  bool closing() const;

 Q_SIGNALS:
  // Only when the bubble on screen opens, changes or closes.
  void payloadChanged();

 private:
  void setPayload(const std::optional<Payload>& payload);
  void startOpen(const QString& id);
  void startClose();

  std::shared_ptr<const MonotonicClock> clock_;
  std::optional<Payload> payload_;
  std::optional<QString> armedId_;
  int armedPriority_ = 0;
  std::optional<Payload> pending_;
  std::unique_ptr<ExpiryTimer> openTask_;
  std::unique_ptr<ExpiryTimer> closeTask_;
  std::optional<std::chrono::nanoseconds> warmUntil_;
};
