#include "usage/dashboard/usage_row_hover.h"

#include <QTimer>

namespace {

class SingleShotCollapse : public UsageRowHover::CollapseTimer {
 public:
  SingleShotCollapse() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (fire_) std::exchange(fire_, {})();
    });
  }
  void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
    fire_ = std::move(fire);
    timer_.start(delay);
  }
  void cancel() override {
    timer_.stop();
    fire_ = {};
  }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace

UsageRowHover::UsageRowHover(std::unique_ptr<CollapseTimer> timer, QObject* parent)
    : QObject(parent), timer_(timer ? std::move(timer) : std::make_unique<SingleShotCollapse>()) {}

UsageRowHover::~UsageRowHover() { timer_->cancel(); }

void UsageRowHover::hovering(bool inside, const QString& label) {
  timer_->cancel();
  if (inside) {
    setExpanded(label);
    return;
  }
  timer_->start(kCollapseDelay, [this, label] {
    if (expanded_ == label) setExpanded(std::nullopt);
  });
}

void UsageRowHover::setExpanded(std::optional<QString> label) {
  if (expanded_ == label) return;
  expanded_ = std::move(label);
  Q_EMIT expandedChanged();
}
