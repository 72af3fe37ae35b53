#include "kit/navigator_hint_center.h"

#include <QCoreApplication>
#include <QPointer>

#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/monotonic_clock.h"

namespace {

std::unique_ptr<NavigatorHintCenter>& sharedHintCenter() {
  static std::unique_ptr<NavigatorHintCenter> center;
  return center;
}

bool hasText(const std::optional<QString>& title, const QString& text) {
  return (title && !title->isEmpty()) || !text.isEmpty();
}

}  // namespace

NavigatorHintCenter::NavigatorHintCenter(std::shared_ptr<const MonotonicClock> clock, TimerFactory timers,
                                         QObject* parent)
    : QObject(parent), clock_(std::move(clock)), openTask_(timers()), closeTask_(timers()) {}

NavigatorHintCenter::~NavigatorHintCenter() = default;

NavigatorHintCenter& NavigatorHintCenter::shared() {
  auto& center = sharedHintCenter();
  if (!center) {
    center = std::make_unique<NavigatorHintCenter>(std::make_shared<SystemSuspendingClock>(),
                                                   [] { return std::make_unique<MonotonicExpiryTimer>(); });
    // Its timers must go before the application that runs them.
    if (auto* app = QCoreApplication::instance())
      QObject::connect(app, &QObject::destroyed, [] { sharedHintCenter().reset(); });
  }
  return *center;
}

void NavigatorHintCenter::replaceShared(std::unique_ptr<NavigatorHintCenter> center) {
  sharedHintCenter() = std::move(center);
}

bool NavigatorHintCenter::opening() const { return openTask_->isPending(); }
bool NavigatorHintCenter::closing() const { return closeTask_->isPending(); }

void NavigatorHintCenter::hover(const QString& id, int priority, const std::optional<QString>& title,
                                const QString& text, const QPointF& point) {
  if (!hasText(title, text)) return;
  if (armedId_ && *armedId_ != id && priority < armedPriority_) return;
  closeTask_->cancel();
  pending_ = Payload{title, text, point};
  // The armed view's moves only refresh what a waiting bubble will show; one on screen stays put.
  if (armedId_ == id) return;
  armedId_ = id;
  armedPriority_ = priority;
  const bool warm = warmUntil_ && clock_->now() < *warmUntil_;
  if (!payload_ && !warm) {
    startOpen(id);
    return;
  }
  setPayload(pending_);
}

void NavigatorHintCenter::leave(const QString& id) {
  if (!armedId_ || *armedId_ != id) return;
  armedId_.reset();
  armedPriority_ = 0;
  openTask_->cancel();
  if (payload_)
    startClose();
  else
    pending_.reset();
}

void NavigatorHintCenter::hideNow() {
  if (payload_) warmUntil_ = clock_->now() + warmWindow;
  pending_.reset();
  armedId_.reset();
  armedPriority_ = 0;
  openTask_->cancel();
  closeTask_->cancel();
  setPayload(std::nullopt);
}

void NavigatorHintCenter::setPayload(const std::optional<Payload>& payload) {
  if (payload_ == payload) return;
  payload_ = payload;
  Q_EMIT payloadChanged();
}

void NavigatorHintCenter::startOpen(const QString& id) {
  openTask_->cancel();
  openTask_->start(openDelay, [self = QPointer<NavigatorHintCenter>(this), id] {
    if (self && self->armedId_ == id) self->setPayload(self->pending_);
  });
}

void NavigatorHintCenter::startClose() {
  closeTask_->cancel();
  closeTask_->start(closeDelay, [self = QPointer<NavigatorHintCenter>(this)] {
    if (self && !self->armedId_) self->hideNow();
  });
}
