#include "kit/widgets/navigator/navigator_hint_modifier.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QTimer>
#include <QWidget>

#include "kit/navigator_hint_center.h"

NavigatorHintModifier::NavigatorHintModifier(QWidget* target, QString id, int priority, Attach attach)
    : QObject(target), target_(target), pointerCheck_(new QTimer(this)), id_(std::move(id)), priority_(priority),
      attach_(attach) {
  target->setAttribute(Qt::WA_Hover);
  target->installEventFilter(this);
  pointerCheck_->setInterval(pointerCheckMs);
  connect(pointerCheck_, &QTimer::timeout, this, &NavigatorHintModifier::checkPointer);
}

NavigatorHintModifier::~NavigatorHintModifier() { leave(); }

void NavigatorHintModifier::setHint(const QString& id, const std::optional<QString>& title, const QString& text) {
  if (id != id_) leave();
  id_ = id;
  title_ = title;
  text_ = text;
  if (!attached()) leave();
}

bool NavigatorHintModifier::attached() const {
  switch (attach_) {
    case Attach::always: return true;
    case Attach::whenRowHasText: return (title_ && !title_->isEmpty()) || !text_.isEmpty();
    case Attach::whenControlHasText: return !text_.isEmpty();
  }
  return false;
}

bool NavigatorHintModifier::eventFilter(QObject* watched, QEvent* event) {
  Q_UNUSED(watched);
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
      const QPointF local = static_cast<QHoverEvent*>(event)->position();
      // After a drag Qt reports hover at the pointer's place before the drag, here outside the
      // widget: the pointer is elsewhere, so the widget is left instead. (With a button held, the
      // widget that took the press follows the pointer out of itself: that is no stale report.)
      if (!target_->rect().contains(local.toPoint()) && QGuiApplication::mouseButtons() == Qt::NoButton) {
        releasePointer();
        return true;
      }
      if (attached()) {
        const QPointF point = target_->mapTo(target_->window(), local);
        NavigatorHintCenter::shared().hover(id_, priority_, title_, text_, point);
        reported_ = true;
        if (!pointerCheck_->isActive()) {
          pointerAtReport_ = QCursor::pos();
          pointerCheck_->start();
        }
      }
      break;
    }
    case QEvent::HoverLeave:
    case QEvent::Hide:
      leave();
      break;
    default: break;
  }
  return false;
}

bool NavigatorHintModifier::underPointer() const {
  if (!target_->isVisible()) return false;
  // A held button keeps the pointer with the widget it pressed (a drag of the row's grip) until
  // its release, which Qt follows with the leave itself.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return true;
  // A menu or a sheet of another window holds the pointer even where it lies over the widget.
  const QWidget* window = target_->window();
  for (const QWidget* holder : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
    if (holder && holder != window) return false;
  // Until the pointer moves Qt's own hover stands (a window system that reports no position keeps
  // it where it was); once it moved, the widget under it decides.
  const QPoint pointer = QCursor::pos();
  if (pointer == pointerAtReport_) return true;
  const QWidget* at = QApplication::widgetAt(pointer);
  return at && (at == target_ || target_->isAncestorOf(at));
}

void NavigatorHintModifier::checkPointer() {
  if (!reported_) {
    pointerCheck_->stop();
    return;
  }
  if (!underPointer()) releasePointer();
}

void NavigatorHintModifier::releasePointer() {
  QHoverEvent left(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
  QCoreApplication::sendEvent(target_, &left);
  leave();
}

void NavigatorHintModifier::leave() {
  pointerCheck_->stop();
  if (!reported_) return;
  reported_ = false;
  NavigatorHintCenter::shared().leave(id_);
}

namespace {

NavigatorHintModifier* attachHint(QWidget* widget, const QString& id, int priority,
                                  NavigatorHintModifier::Attach attach, const std::optional<QString>& title,
                                  const QString& text) {
  auto* modifier = new NavigatorHintModifier(widget, id, priority, attach);
  modifier->setHint(id, title, text);
  return modifier;
}

}  // namespace

NavigatorHintModifier* navigatorHint(QWidget* widget, const QString& id, const std::optional<QString>& title,
                                     const QString& text) {
  return attachHint(widget, id, NavigatorHintModifier::rowPriority, NavigatorHintModifier::Attach::always, title,
                    text);
}

NavigatorHintModifier* navigatorControlHint(QWidget* widget, const QString& id, const std::optional<QString>& title,
                                            const QString& text) {
  return attachHint(widget, id, NavigatorHintModifier::controlPriority, NavigatorHintModifier::Attach::always, title,
                    text);
}

NavigatorHintModifier* optionalNavigatorRowHint(QWidget* widget, const QString& id,
                                                const std::optional<QString>& title, const QString& text) {
  return attachHint(widget, id, NavigatorHintModifier::rowPriority, NavigatorHintModifier::Attach::whenRowHasText,
                    title, text);
}

NavigatorHintModifier* optionalNavigatorControlHint(QWidget* widget, const QString& id, const QString& text) {
  return attachHint(widget, id, NavigatorHintModifier::controlPriority,
                    NavigatorHintModifier::Attach::whenControlHasText, std::nullopt, text);
}
