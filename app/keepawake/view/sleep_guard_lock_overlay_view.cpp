#include "keepawake/view/sleep_guard_lock_overlay_view.h"

#include <QPainter>
#include <QRegion>

#include "kit/widgets/floating_panel.h"
#include "kit/theme.h"

SleepGuardLockOverlayView::SleepGuardLockOverlayView(QWidget* parent) : QWidget(parent) {
  FloatingPanel::configure(this);
  // Click-through needs the window unmanaged too: a window manager's frame around it would take
  // the clicks that the window's empty input shape lets fall through.
  setWindowFlag(Qt::WindowTransparentForInput, true);
  setWindowFlag(Qt::X11BypassWindowManagerHint, true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setWindowTitle(QStringLiteral("Ambrel Lock Border"));
}

void SleepGuardLockOverlayView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect all = rect();
  setMask(QRegion(all).subtracted(QRegion(all.adjusted(kLineWidth, kLineWidth, -kLineWidth, -kLineWidth))));
}

void SleepGuardLockOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  const QColor accent = Theme::Colors::accent();
  painter.fillRect(QRect(all.left(), all.top(), all.width(), kLineWidth), accent);
  painter.fillRect(QRect(all.left(), all.bottom() - kLineWidth + 1, all.width(), kLineWidth), accent);
  painter.fillRect(QRect(all.left(), all.top(), kLineWidth, all.height()), accent);
  painter.fillRect(QRect(all.right() - kLineWidth + 1, all.top(), kLineWidth, all.height()), accent);
}
