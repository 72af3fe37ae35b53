#include "cockpit/view/cockpit_window.h"

#include <QCloseEvent>
#include <QSettings>

#include "cockpit/view/cockpit_window_frame.h"

CockpitWindow::CockpitWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("cockpitWindow"));
  setMinimumSize(CockpitWindowFrame::kMinimumSize);
}

bool CockpitWindow::isShownOnScreen() const { return isVisible() && !isMinimized(); }

void CockpitWindow::closeEvent(QCloseEvent* event) {
  saveFrame();
  // The window is kept: closing hides it, and the next open shows the same window again.
  event->accept();
  if (onWillClose) onWillClose();
}

void CockpitWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
    if (onStateChange) onStateChange();
}

void CockpitWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  saveFrame();
}

void CockpitWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  saveFrame();
}

void CockpitWindow::saveFrame() {
  if (!isVisible() || isMinimized()) return;
  QSettings settings;
  CockpitWindowFrame::save(*this, settings);
}
