#include "kit/toaster.h"

#include <QScreen>
#include <QTimer>
#include <utility>

#include "kit/app_screen.h"
#include "kit/debug_log.h"

Toaster& Toaster::shared() {
  static Toaster* instance = new Toaster();
  return *instance;
}

Toaster::Toaster(QObject* parent) : QObject(parent) {
  dismissItem_ = new QTimer(this);
  dismissItem_->setSingleShot(true);
  dismissItem_->setTimerType(Qt::PreciseTimer);
  connect(dismissItem_, &QTimer::timeout, this, &Toaster::slideOutAndNext);
  paceSlideOut_ = new QTimer(this);
  paceSlideOut_->setSingleShot(true);
  paceSlideOut_->setTimerType(Qt::PreciseTimer);
  connect(paceSlideOut_, &QTimer::timeout, this, [this] {
    if (afterSlideOut_) std::exchange(afterSlideOut_, nullptr)();
  });
}

Toaster::~Toaster() = default;

void Toaster::setMessageFilter(std::function<QString(const QString&)> filter) { filter_ = std::move(filter); }

void Toaster::setPresenter(Presenter* presenter) {
  presenter_ = presenter;
  if (!shownBy_ || shownBy_ == presenter) return;
  shownBy_ = nullptr;
  // The old panel's slide-out would never finish: the queue's own pace takes over.
  if (slidingOut_) slideOutAndNext();
}

Toaster::Id Toaster::show(const QString& message, Style style, std::optional<double> duration,
                          std::function<void()> onTap) {
  const Id id = ++lastId_;
  queue_.append(Item{id, filter_ ? filter_(message) : message, style, duration, std::move(onTap)});
  // For scripts and support: what was shown, after the filter took secrets out.
  DebugLog::event(QStringLiteral("toast"), {{QStringLiteral("message"), queue_.last().message}});
  if (!showing_) presentNext();
  return id;
}

void Toaster::dismiss(Id id) {
  if (id == 0) return;
  if (current_ && current_->id == id && !slidingOut_) return dismissCurrent();
  queue_.removeIf([id](const Item& item) { return item.id == id; });
}

void Toaster::dismissCurrent() {
  if (!showing_) return;
  dismissItem_->stop();
  slideOutAndNext();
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
  current_ = item;
  shownBy_ = presenter_;
  if (shownBy_) shownBy_->slideIn(item, screen);
  // Counted from the start of the slide-in.
  dismissItem_->start(static_cast<int>(item.duration.value_or(visibleFor) * 1000));
  Q_EMIT presented(item.message);
}

void Toaster::tapCurrent() {
  if (!current_ || !current_->onTap) return;
  // Taken out first so that a second click during the slide-out runs nothing.
  const auto action = std::exchange(current_->onTap, nullptr);
  action();
  dismissItem_->stop();
  slideOutAndNext();
}

void Toaster::slideOutAndNext() {
  QScreen* screen = AppScreen::current();
  if (!screen) {
    showing_ = false;
    return;
  }
  slidingOut_ = true;
  const QString message = current_ ? current_->message : QString();
  auto done = [this, message, slideOut = ++slideOuts_] {
    if (slideOut != slideOuts_) return;
    slidingOut_ = false;
    current_.reset();
    Q_EMIT dismissed(message);
    presentNext();
  };
  if (shownBy_) {
    shownBy_->slideOut(screen, std::move(done));
    return;
  }
  afterSlideOut_ = std::move(done);
  paceSlideOut_->start(slideOutMs);
}
