#include "fleet/view/fleet_spine_view.h"

#include <QBoxLayout>
#include <QPainter>

#include "fleet/view/fleet_lamp_view.h"
#include "kit/localization_manager.h"

namespace {

constexpr FleetState kSpineStates[] = {FleetState::esperando, FleetState::trabalhando, FleetState::repouso};

// The app mark: the menu-bar image fitted into 21 × 24 at 88 % opacity.
class FleetAppMark : public FleetClickable {
 public:
  FleetAppMark(const QImage& image, QWidget* parent) : FleetClickable(parent), image_(image) {
    setFixedSize(21, 24);
    setToolTip(localized(QStringLiteral("Fleet Empty Help")));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.88);
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, image_);
  }

 private:
  QImage image_;
};

int countIn(const FleetSnapshot& snapshot, FleetState state) {
  switch (state) {
    case FleetState::esperando: return snapshot.esperando();
    case FleetState::trabalhando: return snapshot.trabalhando();
    case FleetState::repouso: break;
  }
  return snapshot.repouso();
}

}  // namespace

FleetSpineView::FleetSpineView(const QImage& appMark, QWidget* parent) : QWidget(parent) {
  box_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  box_->setSpacing(7);
  box_->setSizeConstraint(QLayout::SetFixedSize);
  alertLamp_ = new FleetLampView(std::nullopt, 0, this);
  alertLamp_->onTap = [this] { if (onAlertLamp) onAlertLamp(); };
  box_->addWidget(alertLamp_, 0, Qt::AlignCenter);
  for (FleetState state : kSpineStates) {
    auto* lamp = new FleetLampView(state, 0, this);
    lamp->onTap = [this, state] { if (onLamp) onLamp(state); };
    lamps_[size_t(state)] = lamp;
    box_->addWidget(lamp, 0, Qt::AlignCenter);
  }
  appMark_ = new FleetAppMark(appMark, this);
  appMark_->onTap = [this] { if (onAppMark) onAppMark(); };
  box_->addWidget(appMark_, 0, Qt::AlignCenter);
  setOrientation(MonitorOrientation::vertical);
}

void FleetSpineView::show(QWidget* widget, bool shown) {
  if (widget->isVisibleTo(widget->parentWidget()) != shown) widget->setVisible(shown);
}

// Along the spine 7 points of margin, across it 4: three lamps make a 34 × 106 spine.
void FleetSpineView::setOrientation(MonitorOrientation orientation) {
  if (orientation_ == orientation) return;
  orientation_ = orientation;
  const bool upright = orientation == MonitorOrientation::vertical;
  box_->setDirection(upright ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  box_->setContentsMargins(upright ? 4 : 7, upright ? 7 : 4, upright ? 4 : 7, upright ? 7 : 4);
}

void FleetSpineView::setModel(const FleetMonitorModel& model) {
  setOrientation(model.orientation);
  const bool empty = model.unreadAlertCount == 0 && model.snapshot.rows.isEmpty();
  show(appMark_, empty);
  show(alertLamp_, model.unreadAlertCount >= 1);
  alertLamp_->setCount(model.unreadAlertCount);
  for (FleetState state : kSpineStates) {
    const int count = countIn(model.snapshot, state);
    show(lamp(state), count > 0);
    lamp(state)->setCount(count);
  }
}

QList<std::optional<FleetState>> FleetSpineView::shownLamps() const {
  QList<std::optional<FleetState>> shown;
  if (alertLamp_->isVisibleTo(this)) shown.append(std::nullopt);
  for (FleetState state : kSpineStates)
    if (lamp(state)->isVisibleTo(this)) shown.append(state);
  return shown;
}

void FleetSpineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (FleetLampView* lamp : lamps_) lamp->paintPulseRing(painter);
}
