#include "settings/view/onboarding/tutorial_window_controller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/view/onboarding/tutorial_view.h"
#include "kit/widgets/keyboard/window_keys.h"

TutorialWindowController::TutorialWindowController(QObject* parent) : QObject(parent) {}

TutorialWindowController::~TutorialWindowController() { delete window_; }

QWidget* TutorialWindowController::window() const { return window_; }

TutorialView* TutorialWindowController::view() const { return view_; }

void TutorialWindowController::show() {
  if (!window_) build();
  DockPresence::acquire(DockPresence::Holder::tutorialWindow);
  window_->show();
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

void TutorialWindowController::build() {
  auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  window->setObjectName(QStringLiteral("tutorialWindow"));
  window->setWindowTitle(localized(QStringLiteral("Tutorial Window Title")));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new TutorialView(window);
  layout->addWidget(view_);
  window->setFixedSize(TutorialView::kWidth, TutorialView::kHeight);
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) {
    const QRect area = screens.first()->availableGeometry();
    window->move(area.x() + (area.width() - TutorialView::kWidth) / 2, area.y() + (area.height() - TutorialView::kHeight) / 2);
  }
  window->installEventFilter(this);
  WindowKeys::closeOnEscape(window);
  window_ = window;
}

bool TutorialWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) DockPresence::release(DockPresence::Holder::tutorialWindow);
  return QObject::eventFilter(watched, event);
}
