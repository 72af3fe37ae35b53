#include "card/view/model_menu/model_menu_popover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/theme.h"

ModelMenuPopover::ModelMenuPopover(QWidget* content, QWidget* anchor)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), content_(content), anchor_(anchor) {
  setObjectName(QStringLiteral("modelMenuPopover"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1 + kArrow);
  layout->addWidget(content_);
}

QRect ModelMenuPopover::placement(const QSize& size, const QRect& anchor, const QRect& available, bool* above) {
  QRect frame(QPoint(0, 0), size);
  const bool fitsAbove = anchor.top() - size.height() >= available.top();
  frame.moveLeft(anchor.center().x() - size.width() / 2);
  if (fitsAbove) frame.moveBottom(anchor.top() - 1);
  else frame.moveTop(anchor.bottom() + 1);
  frame.moveLeft(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - size.width() + 1)));
  frame.moveTop(std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - size.height() + 1)));
  if (above) *above = fitsAbove;
  return frame;
}

void ModelMenuPopover::present() {
  adjustSize();
  QRect anchor;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (anchor_) {
    anchor = QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    if (QScreen* own = anchor_->screen()) screen = own;
  }
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  const QRect frame = placement(size(), anchor, available, &above_);
  arrowX_ = std::clamp(anchor.center().x() - frame.left(), 12, std::max(12, frame.width() - 12));
  // The arrow points down at the button: margins leave its room at the edge that faces it.
  layout()->setContentsMargins(1, above_ ? 1 : 1 + kArrow, 1, above_ ? 1 + kArrow : 1);
  setGeometry(frame);
  // Without a compositor a translucent window shows black around its shape: the mask cuts it.
  setMask(QRegion(outline().toFillPolygon().toPolygon()));
  show();
  raise();
  activateWindow();
}

QPainterPath ModelMenuPopover::outline() const {
  const QRectF body = QRectF(rect()).adjusted(0.5, above_ ? 0.5 : kArrow + 0.5, -0.5, above_ ? -kArrow - 0.5 : -0.5);
  QPainterPath path;
  path.addRoundedRect(body, 10, 10);
  QPainterPath arrow;
  if (above_) {
    arrow.moveTo(arrowX_ - kArrow, body.bottom() - 1);
    arrow.lineTo(arrowX_, body.bottom() + kArrow);
    arrow.lineTo(arrowX_ + kArrow, body.bottom() - 1);
  } else {
    arrow.moveTo(arrowX_ - kArrow, body.top() + 1);
    arrow.lineTo(arrowX_, body.top() - kArrow);
    arrow.lineTo(arrowX_ + kArrow, body.top() + 1);
  }
  arrow.closeSubpath();
  return path.united(arrow);
}

void ModelMenuPopover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = outline();
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Theme::Colors::background());
  painter.drawPath(path);
}

void ModelMenuPopover::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ModelMenuPopover::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (onClosed) {
    const auto closed = std::move(onClosed);
    onClosed = nullptr;
    closed();
  }
}
