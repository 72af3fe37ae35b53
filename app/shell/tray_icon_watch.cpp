#include "shell/tray_icon_watch.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "kit/debug_log.h"
#include "platform/x11/view/tray_icon_window.h"

namespace {

QString rectText(const QRect& rect) {
  return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString sizeText(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

}  // namespace

TrayIconWatch::TrayIconWatch(QSystemTrayIcon* tray, QObject* parent) : QObject(parent), tray_(tray) { attach(); }

bool TrayIconWatch::collapsed(const QSize& granted, const QSize& asked) {
  return granted.width() * 2 < asked.width() || granted.height() * 2 < asked.height();
}

void TrayIconWatch::attach() {
  window_ = TrayIconWindow::find();
  hadUsablePlace_ = false;
  if (!window_) return;
  window_->installEventFilter(this);
  logGeometry();
}

bool TrayIconWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        granted();
        break;
      case QEvent::Show:
      case QEvent::Hide:
        logGeometry();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The host placed or sized the icon's window.
void TrayIconWatch::granted() {
  logGeometry();
  const QSize size = window_->size();
  if (!collapsed(size, window_->minimumSize())) {
    hadUsablePlace_ = true;
    return;
  }
  if (hadUsablePlace_ && !dockingAgain_ && window_->isVisible()) {
    DebugLog::event(QStringLiteral("tray_icon_docked_again"),
                    {{QStringLiteral("size"), sizeText(size)}, {QStringLiteral("asked"), sizeText(window_->minimumSize())}});
    dockAgain();
  }
}

void TrayIconWatch::logGeometry() {
  if (!tray_) return;
  const QRect rect = tray_->geometry();
  const bool visible = window_ && window_->isVisible();
  if (logged_ && rect == loggedRect_ && visible == loggedVisible_) return;
  logged_ = true;
  loggedRect_ = rect;
  loggedVisible_ = visible;
  DebugLog::event(QStringLiteral("tray_icon_geometry"),
                  {{QStringLiteral("rect"), rectText(rect)},
                   {QStringLiteral("visible"), visible ? QStringLiteral("yes") : QStringLiteral("no")}});
}

// Hiding the tray icon destroys its docked window and showing it docks a new one. Queued: the
// old window is still delivering the event that found it collapsed.
void TrayIconWatch::dockAgain() {
  dockingAgain_ = true;
  QTimer::singleShot(0, this, [this] {
    dockingAgain_ = false;
    if (!tray_ || !tray_->isVisible()) return;
    tray_->hide();
    tray_->show();
    attach();
  });
}
