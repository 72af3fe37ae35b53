#include "usage/view/usage_overlay_controller.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "kit/app_screen.h"
#include "kit/widgets/floating_panel.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_view.h"

UsageOverlayController::UsageOverlayController(QObject* parent) : QObject(parent) {}

UsageOverlayController::~UsageOverlayController() { delete panel_; }

int UsageOverlayController::panelWidth(QScreen* screen) {
  return panelWidth(screen ? std::optional<double>(screen->availableGeometry().width()) : std::nullopt);
}

int UsageOverlayController::panelWidth(std::optional<double> visibleWidth) {
  if (!visibleWidth) return kWidthWithoutScreen;
  return static_cast<int>(std::lround(std::min(0.72 * *visibleWidth, double(kWidestPanel))));
}

QRect UsageOverlayController::place(const QRect& visible, QSize fitting, std::optional<QPoint> movedTo) {
  const int width = std::min(visible.width() - 2 * kMargin, fitting.width());
  const int height = std::min(visible.height() - 2 * kMargin, fitting.height());
  QPoint origin = movedTo ? *movedTo
                          : QPoint(visible.left() + (visible.width() - width) / 2,
                                   visible.top() + (visible.height() - height) / 2);
  // The top margin first, then the bottom one, so the bottom wins; the same for right, then left.
  int top = std::max(origin.y(), visible.top() + kMargin);
  top = std::min(top, visible.top() + visible.height() - height - kMargin);
  int left = std::min(origin.x(), visible.left() + visible.width() - width - kMargin);
  left = std::max(left, visible.left() + kMargin);
  return {left, top, width, height};
}

void UsageOverlayController::show(UsageStore& usage) {
  usage_ = &usage;
  usage.start();
  usage.refreshNow();
  usage.history()->loadIfNeeded();
  if (!panel_) makePanel(usage);
  relayout(false);
  fadeIn();
}

void UsageOverlayController::makePanel(UsageStore& usage) {
  QScreen* screen = AppScreen::current();
  const int width = panelWidth(screen);
  panel_ = new QWidget(nullptr);
  panel_->setObjectName(QStringLiteral("usagePanel"));
  panel_->setWindowTitle(QStringLiteral("Ambrel Usage"));
  FloatingPanel::configure(panel_);
  panel_->setAttribute(Qt::WA_TranslucentBackground);
  panel_->setGeometry(0, 0, width, 400);
  view_ = new UsageOverlayView(usage, width, advisorRequest, panel_);
  QPointer<UsageOverlayController> self(this);
  view_->onClose = [self] {
    if (self) self->close();
  };
  view_->onContentResized = [self] {
    if (self) self->scheduleRelayout();
  };
  view_->installEventFilter(this);
  frameAnimation_ = new QPropertyAnimation(panel_, "geometry", this);
  frameAnimation_->setDuration(200);
  frameAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  fade_ = new QPropertyAnimation(panel_, "windowOpacity", this);
  fade_->setDuration(220);
  fade_->setEasingCurve(QEasingCurve::OutCubic);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
}

void UsageOverlayController::relayout(bool animated) {
  relayoutPending_ = false;
  if (!panel_) return;
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  view_->adjustSize();
  const QSize fitting = view_->sizeHint().expandedTo(view_->minimumSizeHint());
  if (fitting.width() <= 10 || fitting.height() <= 10) return;
  view_->resize(view_->width(), fitting.height());
  const std::optional<QPoint> kept = userMoved_ ? std::optional<QPoint>(panel_->pos()) : std::nullopt;
  const QRect frame = place(screen->availableGeometry(), {view_->width(), fitting.height()}, kept);
  frameAnimation_->stop();
  if (animated && panel_->isVisible()) {
    frameAnimation_->setStartValue(panel_->geometry());
    frameAnimation_->setEndValue(frame);
    frameAnimation_->start();
  } else {
    panel_->setGeometry(frame);
  }
}

void UsageOverlayController::scheduleRelayout() {
  // Once per event-loop pass, and never inside the layout or update that asked for it.
  if (relayoutPending_) return;
  relayoutPending_ = true;
  QPointer<UsageOverlayController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->relayoutPending_) self->relayout(true);
  });
}

// Shown, the panel takes the keyboard, starting on the chosen range, so that Tab walks its
// controls and Escape closes it.
void UsageOverlayController::fadeIn() {
  if (!panel_) return;
  fade_->stop();
  panel_->setWindowOpacity(0);
  FloatingPanel::orderFront(panel_);
  FloatingPanel::takeFocus(panel_);
  view_->rangeButton(usage_ ? usage_->history()->range() : UsageRange::all)->setFocus(Qt::ActiveWindowFocusReason);
  fade_->start();
}

void UsageOverlayController::close() {
  if (!panel_) return;
  FloatingPanel::orderOut(panel_);
  if (onClose) onClose();
}

bool UsageOverlayController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
      }
      break;
    case QEvent::LayoutRequest:
      scheduleRelayout();
      break;
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::LeftButton) break;
      // A press on the background drags the panel: the window manager's move, else our own.
      userMoved_ = true;
      frameAnimation_->stop();
      if (!FloatingPanel::startSystemMove(panel_))
        dragOffset_ = press->globalPosition().toPoint() - panel_->pos();
      return true;
    }
    case QEvent::MouseMove:
      if (dragOffset_) {
        panel_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *dragOffset_);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      dragOffset_.reset();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
