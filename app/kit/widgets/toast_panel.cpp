#include "kit/widgets/toast_panel.h"

#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "kit/widgets/floating_panel.h"
#include "kit/widgets/toast_view.h"

ToastPanel& ToastPanel::shared() {
  static ToastPanel* instance = new ToastPanel(Toaster::shared());
  return *instance;
}

ToastPanel::ToastPanel(Toaster& toaster, QObject* parent) : QObject(parent), toaster_(toaster) {
  toaster_.setPresenter(this);
}

ToastPanel::~ToastPanel() {
  if (toaster_.presenter() == this) toaster_.setPresenter(nullptr);
  if (!panel_) return;
  // The animation is the window's child: no slide-out of it reports back from here on.
  animation_->disconnect(this);
  delete panel_.data();
}

QWidget* ToastPanel::widget() const { return panel_; }

QPoint ToastPanel::shownOrigin(const QRect& f) {
  return {f.x() + f.width() - width - margin, f.y() + margin};
}

QPoint ToastPanel::hiddenOrigin(const QRect& f) { return {f.x() + f.width() + 12, f.y() + margin}; }

void ToastPanel::ensureWidget() {
  if (panel_) return;
  auto* panel = new QWidget(nullptr);
  FloatingPanel::configure(panel);
  // Unmanaged, as the tray's menu panel (a popup) is: a window the window manager stacks always
  // stays below a popup, so a toast answering a click in that panel would be hidden behind it.
  panel->setWindowFlag(Qt::X11BypassWindowManagerHint);
  panel->setObjectName(QStringLiteral("ToastPanel"));
  panel->setWindowTitle(QStringLiteral("Ambrel Toast"));
  panel->setFixedSize(width, height);
  panel_ = panel;
  animation_ = new QPropertyAnimation(panel, "pos", panel);
}

void ToastPanel::slideIn(const Toaster::Item& item, QScreen* screen) {
  ensureWidget();
  const bool actionable = static_cast<bool>(item.onTap);
  // A fresh view for every toast.
  for (QWidget* old : panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  auto* view = new ToastView(item.message, item.style, actionable, panel_);
  view->setGeometry(0, 0, width, height);
  view->onTap = [this] { toaster_.tapCurrent(); };
  view->show();
  FloatingPanel::setIgnoresMouseEvents(panel_, !actionable);

  const QRect frame = screen->availableGeometry();
  animation_->stop();
  animation_->disconnect(this);
  panel_->move(hiddenOrigin(frame));
  FloatingPanel::orderFront(panel_);
  animation_->setDuration(slideInMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  animation_->setStartValue(hiddenOrigin(frame));
  animation_->setEndValue(shownOrigin(frame));
  animation_->start();
}

void ToastPanel::slideOut(QScreen* screen, std::function<void()> done) {
  // Never shown (or its window was deleted): nothing to slide.
  if (!panel_) return done();
  animation_->stop();
  animation_->disconnect(this);
  animation_->setDuration(Toaster::slideOutMs);
  animation_->setEasingCurve(QEasingCurve::InCubic);
  animation_->setStartValue(panel_->pos());
  animation_->setEndValue(hiddenOrigin(screen->availableGeometry()));
  connect(animation_, &QPropertyAnimation::finished, this, [this, done = std::move(done)] {
    animation_->disconnect(this);
    FloatingPanel::orderOut(panel_);
    done();
  });
  animation_->start();
}
