#include "screen/view/drag_select_controller.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/widgets/floating_panel.h"
#include "screen/view/drag_select_view.h"

DragSelectController::DragSelectController(QObject* parent) : QObject(parent) {}

DragSelectController::~DragSelectController() {
  if (escFilterInstalled_ && qApp) qApp->removeEventFilter(this);
  delete panel_.data();
}

QWidget* DragSelectController::panel() const { return panel_; }

void DragSelectController::present(Completion completion) {
  if (active_) return;
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  active_ = true;
  onFinish_ = std::move(completion);
  const QRect frame = screen->geometry();
  const double topInset = std::max(0, screen->availableGeometry().top() - frame.top());
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("DragSelect"));
  panel->setWindowTitle(QStringLiteral("Ambrel Drag Select"));
  FloatingPanel::configure(panel);
  // Over every panel and dock, with or without a window manager.
  panel->setWindowFlag(Qt::X11BypassWindowManagerHint);
  view_ = new DragSelectView(topInset, panel);
  QPointer<DragSelectController> self(this);
  view_->onSelected = [self](QRectF rect) {
    if (self) self->selected(rect);
  };
  panel->setGeometry(frame);
  view_->setGeometry(QRect(QPoint(0, 0), frame.size()));
  panel_ = panel;
  qApp->installEventFilter(this);
  escFilterInstalled_ = true;
  DebugLog::event(QStringLiteral("drag_select_shown"));
  if (composited() || !captureStill) {
    FloatingPanel::orderFront(panel);
    return;
  }
  // Without a compositor the translucent panel would come out black: it shows over a still of
  // the screen, taken before it maps.
  QPointer<QWidget> made(panel);
  captureStill([self, made](std::optional<QImage> still) {
    if (!self || !made || self->panel_ != made) return;
    if (still) self->view_->setStill(*still);
    FloatingPanel::orderFront(made);
  });
}

void DragSelectController::selected(QRectF rect) {
  if (rect.width() < minimumSide || rect.height() < minimumSide)
    finish(std::nullopt);
  else
    finish(rect);
}

void DragSelectController::finish(std::optional<QRectF> rect) {
  if (!active_) return;
  active_ = false;
  Completion completion = std::move(onFinish_);
  onFinish_ = nullptr;
  if (escFilterInstalled_) {
    qApp->removeEventFilter(this);
    escFilterInstalled_ = false;
  }
  if (QWidget* panel = panel_.data()) {
    panel->hide();
    panel->deleteLater();
  }
  panel_.clear();
  view_ = nullptr;
  DebugLog::event(QStringLiteral("drag_select_finished"),
                  {{QStringLiteral("rect"), rect ? QStringLiteral("%1,%2,%3,%4")
                                                       .arg(rect->x()).arg(rect->y()).arg(rect->width()).arg(rect->height())
                                                 : QStringLiteral("none")}});
  if (!completion) return;
  // The server unmaps the panel, then gets time to repaint what lay beneath it.
  QGuiApplication::sync();
  QTimer::singleShot(settleMs, this, [completion = std::move(completion), rect] { completion(rect); });
}

bool DragSelectController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && active_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    finish(std::nullopt);
    return true;
  }
  return QObject::eventFilter(watched, event);
}
