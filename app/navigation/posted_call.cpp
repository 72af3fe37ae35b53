#include "navigation/posted_call.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QEvent::Type postedCallEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class PostedCallEvent : public QEvent {
 public:
  explicit PostedCallEvent(std::function<void()> call) : QEvent(postedCallEventType()), call(std::move(call)) {}
  std::function<void()> call;
};

// One per posted call, a child of the context, so that the call dies with it.
class PostedCallReceiver : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != postedCallEventType()) return QObject::event(event);
    const std::function<void()> call = std::move(static_cast<PostedCallEvent*>(event)->call);
    deleteLater();
    if (call) call();
    return true;
  }
};

}  // namespace

namespace PostedCall {

void post(QObject* context, std::function<void()> call, Qt::EventPriority priority) {
  QCoreApplication::postEvent(new PostedCallReceiver(context), new PostedCallEvent(std::move(call)), priority);
}

}  // namespace PostedCall
