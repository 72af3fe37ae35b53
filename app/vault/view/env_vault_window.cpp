#include "vault/view/env_vault_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "vault/view/env_vault_view.h"
#include "kit/widgets/keyboard/window_keys.h"

EnvVaultWindow::EnvVaultWindow(EnvVaultView* view)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      view_(view) {
  setWindowTitle(localized(QStringLiteral("Vaults Window Title")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_->setParent(this);
  layout->addWidget(view_);
  setFixedSize(view_->size());
  WindowKeys::closeOnEscape(this);
}

void EnvVaultWindow::centerOnScreenAt(const QPoint& pointer) {
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = frameGeometry().size().isValid() && isVisible() ? frameGeometry().size() : size();
  move(area.center().x() - frame.width() / 2 + 1, area.center().y() - frame.height() / 2 + 1);
}

void EnvVaultWindow::showEvent(QShowEvent* event) {
  DockPresence::acquire(DockPresence::Holder::vaultWindow);
  view_->appeared();
  QWidget::showEvent(event);
}

void EnvVaultWindow::closeEvent(QCloseEvent* event) {
  view_->disappeared();
  DockPresence::release(DockPresence::Holder::vaultWindow);
  QWidget::closeEvent(event);
}
