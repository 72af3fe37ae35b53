#include "kit/widgets/toaster.h"

#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "kit/widgets/toast_view.h"
#include "vault/env_redactor.h"
#include "kit/app_screen.h"
#include "kit/widgets/floating_panel.h"

Toaster& Toaster::shared() {
  static Toaster* instance = new Toaster();
  return *instance;
}

Toaster::Toaster(QObject* parent) : QObject(parent) {
  dismissItem_ = new QTimer(this);
  dismissItem_->setSingleShot(true);
  dismissItem_->setTimerType(Qt::PreciseTimer);
  connect(dismissItem_, &QTimer::timeout, this, &Toaster::slideOutAndNext);
}

Toaster::~Toaster() { delete panel_.data(); }

QWidget* Toaster::panel() const { return panel_; }

QPoint Toaster::shownOrigin(const QRect& f) {
  return {f.x() + f.width() - width - margin, f.y() + margin};
}

QPoint Toaster::hiddenOrigin(const QRect& f) { return {f.x() + f.width() + 12, f.y() + margin}; }

void Toaster::show(const QString& message, Style style, std::optional<double> duration,
                   std::function<void()> onTap) {
  queue_.append(Item{EnvRedactor::redact(message), style, duration, std::move(onTap)});
  if (!showing_) presentNext();
}

void Toaster::dismissCurrent() {
  if (!showing_) return;
  dismissItem_->stop();
  slideOutAndNext();
}

void Toaster::ensurePanel() {
  if (panel_) return;
  auto* panel = new QWidget(nullptr);
  FloatingPanel::configure(panel);
  panel->setObjectName(QStringLiteral("ToastPanel"));
  panel->setWindowTitle(QStringLiteral("Ambrel Toast"));
  panel->setFixedSize(width, height);
  panel_ = panel;
  animation_ = new QPropertyAnimation(panel, "pos", panel);
}

void Toaster::presentNext() {
  if (queue_.isEmpty()) {
    showing_ = false;
    current_.reset();
    return;
  }
  showing_ = true;
  Item item = queue_.takeFirst();
  QScreen* screen = AppScreen::current();
  if (!screen) {
    // Dropped; the rest waits for the next `show`.
    showing_ = false;
    current_.reset();
    return;
  }
  ensurePanel();
  current_ = item;
  const bool actionable = static_cast<bool>(item.onTap);
  // A fresh view for every toast.
  for (QWidget* old : panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  auto* view = new ToastView(item.message, item.style, actionable, panel_);
  view->setGeometry(0, 0, width, height);
  view->onTap = [this] { tap(); };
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
  // Counted from the start of the slide-in.
  dismissItem_->start(static_cast<int>(item.duration.value_or(visibleFor) * 1000));
  Q_EMIT presented(item.message);
}

void Toaster::tap() {
  if (!current_ || !current_->onTap) return;
  // Taken out first so that a second click during the slide-out runs nothing.
  const auto action = std::exchange(current_->onTap, nullptr);
  action();
  dismissItem_->stop();
  slideOutAndNext();
}

void Toaster::slideOutAndNext() {
  QScreen* screen = AppScreen::current();
  if (!panel_ || !screen) {
    showing_ = false;
    return;
  }
  const QString message = current_ ? current_->message : QString();
  animation_->stop();
  animation_->disconnect(this);
  animation_->setDuration(slideOutMs);
  animation_->setEasingCurve(QEasingCurve::InCubic);
  animation_->setStartValue(panel_->pos());
  animation_->setEndValue(hiddenOrigin(screen->availableGeometry()));
  connect(animation_, &QPropertyAnimation::finished, this, [this, message] {
    animation_->disconnect(this);
    FloatingPanel::orderOut(panel_);
    current_.reset();
    Q_EMIT dismissed(message);
    presentNext();
  });
  animation_->start();
}
