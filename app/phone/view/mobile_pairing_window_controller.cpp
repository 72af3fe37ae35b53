#include "phone/view/mobile_pairing_window_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include "phone/view/mobile_pairing_window.h"

MobilePairingWindowController::MobilePairingWindowController(QObject* parent) : QObject(parent) {}

MobilePairingWindowController::~MobilePairingWindowController() { delete window_.data(); }

MobilePairingWindow* MobilePairingWindowController::window() const { return window_.data(); }

QPoint MobilePairingWindowController::centredIn(const QRect& workArea, const QSize& size) {
  return {workArea.x() + (workArea.width() - size.width()) / 2, workArea.y() + (workArea.height() - size.height()) / 2};
}

void MobilePairingWindowController::show(MobileServer* server, std::function<bool()> isEnabled,
                                         std::function<void(bool)> setEnabled,
                                         std::function<void(const QString&)> openMonitor) {
  if (!window_) {
    window_ = new MobilePairingWindow(server, std::move(isEnabled), std::move(setEnabled), std::move(openMonitor));
    window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::CustomizeWindowHint);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  window_->refresh();
  window_->adjustSize();
  window_->setFixedSize(MobilePairingWindow::kWidth, window_->sizeHint().height());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window_->move(centredIn(screen->availableGeometry(), window_->frameGeometry().size()));
  window_->show();
  window_->raise();
  window_->activateWindow();
}
