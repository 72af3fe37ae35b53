#include "settings/view/onboarding/wizard_window.h"

#include <QCloseEvent>
#include <QShortcut>

#include "kit/widgets/keyboard/button_keys.h"

WizardWindow::WizardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("wizardWindow"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  ButtonKeys::pressDefaultOnReturn(this);
}

void WizardWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && onClose) onClose();
}
