#include "navigation/view/navigator_drag_handle.h"


#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "navigation/navigator_control_look.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {
constexpr qreal kGripGlyph = 9;
constexpr qreal kPreviewGlyph = 11;
}  // namespace

NavigatorDragHandle::NavigatorDragHandle(NavigatorRowDrag drag, QWidget* parent)
    : QWidget(parent), drag_(std::move(drag)) {
  setFixedSize(gripWidth, gripHeight);
  setAttribute(Qt::WA_Hover);
}

NavigatorDragHandle::~NavigatorDragHandle() { NavigatorCursorStack::shared().pop(this); }

void NavigatorDragHandle::setHovering(bool hovering) {
  if (hovering == hovering_) return;
  hovering_ = hovering;
  if (hovering)
    NavigatorCursorStack::shared().push(this, Qt::OpenHandCursor);
  else
    NavigatorCursorStack::shared().pop(this);
  update();
}

bool NavigatorDragHandle::event(QEvent* event) {
  if (const auto hovering = NavigatorControlLook::hoverChange(event)) setHovering(*hovering);
  return QWidget::event(event);
}

void NavigatorDragHandle::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  pressAt_ = event->position().toPoint();
  event->accept();
}

void NavigatorDragHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  pressed_ = false;
  startDrag();
}

void NavigatorDragHandle::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  event->accept();
}

QMimeData* NavigatorDragHandle::makeMimeData() const {
  auto* data = new QMimeData;
  data->setText(drag_.payload.raw());
  return data;
}

void NavigatorDragHandle::startDrag() {
  NavigatorHintCenter::shared().hideNow();
  const QPointer<NavigatorDragHandle> self(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(makeMimeData());
  drag->setPixmap(preview());
  // The drag shows cursors of its own on the application's override stack: the open hand is
  // taken off first, so that neither pops the other's.
  setHovering(false);
  // The grip may be gone when the drag's loop returns; its end callback is kept apart.
  const std::function<void()> onEnd = drag_.onEnd;
  if (drag_.onBegin) drag_.onBegin(drag_.payload);
  drag->exec(Qt::MoveAction);
  if (onEnd) onEnd();
  // No enter or leave reaches the grip during the drag: its hover follows where the pointer is.
  if (self && isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))) setHovering(true);
}

QPixmap NavigatorDragHandle::preview() const {
  const QFont font = DisplayFonts::system(12, QFont::Medium);
  const QFontMetricsF metrics(font);
  const qreal ratio = devicePixelRatioF();
  const QSizeF size(8 + kPreviewGlyph + 6 + metrics.horizontalAdvance(drag_.label) + 10,
                    std::max(metrics.height(), kPreviewGlyph) + 10);
  QPixmap pixmap((size * ratio).toSize());
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
  p.fillPath(shape, Theme::Colors::elevated());
  Symbols::paint(p, QStringLiteral("line.3.horizontal"),
                 QRectF(8, (size.height() - kPreviewGlyph) / 2, kPreviewGlyph, kPreviewGlyph),
                 Theme::Colors::textSecondary());
  p.setFont(font);
  p.setPen(Theme::Colors::textPrimary());
  p.drawText(QPointF(8 + kPreviewGlyph + 6, (size.height() + metrics.ascent() - metrics.descent()) / 2),
             drag_.label);
  return pixmap;
}

void NavigatorDragHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF glyph(0, 0, kGripGlyph, kGripGlyph);
  glyph.moveCenter(QRectF(rect()).center());
  Symbols::paint(p, QStringLiteral("line.3.horizontal"), glyph,
                 hovering_ ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary());
}
