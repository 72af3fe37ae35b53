#include "fleet/view/fleet_monitor_view.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "fleet/fleet_texts.h"
#include "fleet/view/fleet_body_view.h"
#include "fleet/view/fleet_spine_view.h"
#include "kit/theme.h"

namespace {

// The card: the elevated colour in a rounded rectangle of radius 14 with a hairline edge.
class FleetCardSurface : public QWidget {
 public:
  explicit FleetCardSurface(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.setBrush(Theme::Colors::elevated());
    painter.drawRoundedRect(edge, 14, 14);
  }
};

double steadySeconds() {
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

FleetMonitorView::FleetMonitorView(const QImage& appMark, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  card_ = new FleetCardSurface(this);
  box_ = new QBoxLayout(QBoxLayout::LeftToRight, card_);
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(0);
  spine_ = new FleetSpineView(appMark, card_);
  spine_->onAlertLamp = [this] {
    hover_.openNow();
    applyBody();
  };
  spine_->onLamp = [this](FleetState state) { clickLamp(state); };
  spine_->onAppMark = [this] { if (onOpenCockpit) onOpenCockpit(); };
  box_->addWidget(spine_);
  spine_->installEventFilter(this);
  for (QWidget* piece : spine_->findChildren<QWidget*>()) piece->installEventFilter(this);
  hoverTimer_.setSingleShot(true);
  connect(&hoverTimer_, &QTimer::timeout, this, &FleetMonitorView::advanceHover);
}

double FleetMonitorView::now() const { return clock ? clock() : steadySeconds(); }

bool FleetMonitorView::bodyShown() const { return hover_.bodyShown(model_.pinned); }

void FleetMonitorView::setModel(const FleetMonitorModel& model) {
  if (hasModel_ && model == model_) return;
  const bool arrangementChanged = !hasModel_ || model.orientation != model_.orientation ||
                                  model.direction != model_.direction || model.anchor != model_.anchor;
  model_ = model;
  hasModel_ = true;
  spine_->setModel(model_);
  if (arrangementChanged) arrange();
  applyBody();
}

FleetBodyView* FleetMonitorView::makeBody() {
  auto* body = new FleetBodyView(card_);
  body->onRow = [this](const QUuid& id) { clickCard(id); };
  body->onOpenCockpit = [this] { if (onOpenCockpit) onOpenCockpit(); };
  body->onClearAlerts = [this] { if (onClearAlerts) onClearAlerts(); };
  body->onToggleRace = [this] { if (onToggleRace) onToggleRace(); };
  body->onTogglePin = [this] { if (onTogglePin) onTogglePin(); };
  return body;
}

void FleetMonitorView::applyBody() {
  const bool shown = bodyShown();
  if (shown && !body_) {
    body_ = makeBody();
    arrange();
  }
  if (body_) {
    if (shown) body_->setModel(model_);
    if (body_->isVisibleTo(card_) != shown) body_->setVisible(shown);
  }
  reportSizes();
}

// The body goes before the spine when it opens left or up; both sit flush at the anchor's end.
void FleetMonitorView::arrange() {
  const bool upright = model_.orientation == MonitorOrientation::vertical;
  const bool bodyFirst = model_.direction == OpenDirection::left || model_.direction == OpenDirection::up;
  box_->setDirection(upright ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  const Qt::Alignment flush = upright ? (model_.anchor == CrossAnchor::top ? Qt::AlignTop : Qt::AlignBottom)
                                      : (model_.anchor == CrossAnchor::right ? Qt::AlignRight : Qt::AlignLeft);
  box_->removeWidget(spine_);
  if (body_) box_->removeWidget(body_);
  if (body_ && bodyFirst) box_->addWidget(body_, 0, flush);
  box_->addWidget(spine_, 0, flush);
  if (body_ && !bodyFirst) box_->addWidget(body_, 0, flush);
}

// The spine keeps its own size whatever the body beside it; the card is the two side by side.
void FleetMonitorView::reportSizes() {
  const QSize spine = spine_->sizeHint();
  if (spine_->minimumSize() != spine || spine_->maximumSize() != spine) spine_->setFixedSize(spine);
  QSize total = spine;
  if (body_ && body_->isVisibleTo(card_)) {
    const QSize body = body_->sizeHint().expandedTo(body_->minimumSize());
    total = model_.orientation == MonitorOrientation::vertical
                ? QSize(spine.width() + body.width(), std::max(spine.height(), body.height()))
                : QSize(std::max(spine.width(), body.width()), spine.height() + body.height());
  }
  if (card_->size() != total) card_->setFixedSize(total);
  placeCard();
  if (spine != reportedSpine_) {
    reportedSpine_ = spine;
    if (onSpineSize) onSpineSize(spine);
  }
  if (total != reportedTotal_) {
    reportedTotal_ = total;
    if (onTotalSize) onTotalSize(total);
  }
}

// The card hugs the corner at which the spine is docked.
void FleetMonitorView::placeCard() {
  const bool upright = model_.orientation == MonitorOrientation::vertical;
  bool right = false;
  bool bottom = false;
  if (upright) {
    right = model_.direction != OpenDirection::right;
    bottom = model_.anchor != CrossAnchor::top;
  } else {
    right = model_.anchor != CrossAnchor::left;
    bottom = model_.direction != OpenDirection::down;
  }
  card_->move(right ? width() - card_->width() : 0, bottom ? height() - card_->height() : 0);
}

void FleetMonitorView::resizeEvent(QResizeEvent* event) {
  placeCard();
  QWidget::resizeEvent(event);
}

void FleetMonitorView::clickCard(const QUuid& cardId) {
  const Qt::KeyboardModifiers held = modifiers ? modifiers() : QGuiApplication::queryKeyboardModifiers();
  if (FleetTexts::opensInCockpit(held)) {
    if (onOpenInCockpit) onOpenInCockpit(cardId);
  } else if (onPick) {
    onPick(cardId);
  }
}

void FleetMonitorView::clickLamp(FleetState state) {
  const QList<FleetRow> rows = model_.snapshot.rowsIn(state);
  if (!rows.isEmpty()) clickCard(rows.first().cardId);
}

void FleetMonitorView::enterEvent(QEnterEvent* event) {
  hover_.enter(now(), model_.pinned);
  scheduleHover();
  QWidget::enterEvent(event);
}

void FleetMonitorView::leaveEvent(QEvent* event) {
  hover_.leave(now(), model_.pinned);
  scheduleHover();
  QWidget::leaveEvent(event);
}

void FleetMonitorView::advanceHover() {
  if (hover_.advance(now())) applyBody();
  scheduleHover();
}

void FleetMonitorView::scheduleHover() {
  const std::optional<double> due = hover_.nextDue();
  if (!due) {
    hoverTimer_.stop();
    return;
  }
  hoverTimer_.start(std::max(0, int(std::ceil((*due - now()) * 1000))));
}

bool FleetMonitorView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
    return spineMouse(event);
  return QWidget::eventFilter(watched, event);
}

// A press that travels becomes a drag of the panel; its release is then no click.
bool FleetMonitorView::spineMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF at = mouse->globalPosition();
  if (event->type() == QEvent::MouseButtonPress) {
    pressAt_ = mouse->button() == Qt::LeftButton ? std::optional<QPointF>(at) : std::nullopt;
    panelAtPress_ = window()->pos();
    dragging_ = false;
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const bool dragged = dragging_;
    pressAt_.reset();
    dragging_ = false;
    return dragged;
  }
  if (!pressAt_ || !(mouse->buttons() & Qt::LeftButton)) return false;
  const QPointF delta = at - *pressAt_;
  if (!dragging_ && delta.manhattanLength() <= 4) return false;
  if (!dragging_) {
    dragging_ = true;
    manualDrag_ = !(onDragStart && onDragStart());
  }
  if (manualDrag_) window()->move(panelAtPress_ + delta.toPoint());
  return true;
}
