#include "navigation/view/navigator_reorder_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "kit/theme.h"

namespace {

constexpr int kInsertionInset = 4;
constexpr qreal kInsertionHeight = 2;
constexpr qreal kInsertionOffset = 1.5;

class NavigatorInsertionLine : public QWidget {
 public:
  explicit NavigatorInsertionLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, (height() - kInsertionHeight) / 2, width(), kInsertionHeight);
    QPainterPath capsule;
    capsule.addRoundedRect(r, kInsertionHeight / 2, kInsertionHeight / 2);
    p.fillPath(capsule, Theme::Colors::accent());
  }
};

}  // namespace

NavigatorReorderTarget::NavigatorReorderTarget(QWidget* row, NavigatorReorderDropDelegate delegate)
    : QObject(row), fromThisProcess([](const QDropEvent& event) { return event.source() != nullptr; }), row_(row),
      delegate_(std::move(delegate)) {
  row->setAcceptDrops(true);
  row->installEventFilter(this);
}

NavigatorReorderTarget::~NavigatorReorderTarget() { delete line_; }

void NavigatorReorderTarget::setDelegate(NavigatorReorderDropDelegate delegate) { delegate_ = std::move(delegate); }

void NavigatorReorderTarget::setSlot(const std::optional<NavigatorDropSlot>& slot) {
  if (slot == slot_) return;
  slot_ = slot;
  placeLine();
}

bool NavigatorReorderTarget::drawsLine() const { return slot_ && slot_->rowId == delegate_.rowId; }

QRect NavigatorReorderTarget::lineGeometry() const {
  return line_ && line_->isVisible() ? line_->geometry() : QRect();
}

void NavigatorReorderTarget::placeLine() {
  if (!drawsLine() || !row_->parentWidget()) {
    if (line_) line_->hide();
    return;
  }
  if (!line_) line_ = new NavigatorInsertionLine(row_->parentWidget());
  // A 4-point box centred on the boundary holds the 2-point capsule with antialiasing room.
  const qreal centre = slot_->edge == NavigatorDropEdge::above ? kInsertionHeight / 2 - kInsertionOffset
                                                               : row_->height() - kInsertionHeight / 2 + kInsertionOffset;
  const QRect geometry = row_->geometry();
  line_->setGeometry(geometry.x() + kInsertionInset, geometry.y() + qRound(centre) - 2,
                     geometry.width() - 2 * kInsertionInset, 4);
  line_->show();
  line_->raise();
}

bool NavigatorReorderTarget::takes(const QDropEvent& event) const {
  return delegate_.takesDropped(event.mimeData()->text(), fromThisProcess && fromThisProcess(event));
}

bool NavigatorReorderTarget::refuse(QDropEvent& event) const {
  delegate_.exited();
  event.ignore();
  return true;
}

bool NavigatorReorderTarget::eventFilter(QObject* watched, QEvent* event) {
  Q_UNUSED(watched);
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (!drag->mimeData()->hasText()) return false;
      if (!takes(*drag)) return refuse(*drag);
      delegate_.entered(drag->position().y());
      if (delegate_.validate())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!takes(*drag)) return refuse(*drag);
      delegate_.updated(drag->position().y());
      if (delegate_.validate())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::DragLeave: delegate_.exited(); return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!takes(*drop)) return refuse(*drop);
      if (delegate_.performDrop())
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    case QEvent::Move:
    case QEvent::Resize:
      if (drawsLine()) placeLine();
      break;
    case QEvent::Hide:
      if (line_) line_->hide();
      break;
    default: break;
  }
  return false;
}
