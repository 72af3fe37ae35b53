#include "cockpit/view/cockpit_card_grid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "card/view/cockpit_card_view.h"
#include "cockpit/view/cockpit_auto_scroll_band.h"
#include "cockpit/view/cockpit_card_drop.h"
#include "cockpit/view/cockpit_card_pool.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"
#include "cockpit/cockpit_layout_state.h"

using CockpitGridGeometry::Edge;

CockpitCardGrid::CockpitCardGrid(CockpitStore* store, CockpitCardPool* pool, QWidget* parent)
    : QScrollArea(parent), store_(store), pool_(pool) {
  setObjectName(QStringLiteral("cockpitGrid"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("cockpitGridContent"));
  content_->setAcceptDrops(true);
  content_->installEventFilter(this);
  setWidget(content_);
  topBand_ = new CockpitAutoScrollBand(Edge::top, viewport());
  bottomBand_ = new CockpitAutoScrollBand(Edge::bottom, viewport());
  dragReset_.setSingleShot(true);
  dragReset_.setInterval(kDragResetMs);
  connect(&dragReset_, &QTimer::timeout, this, &CockpitCardGrid::clearDrag);
  autoScroll_.setInterval(CockpitGridGeometry::kAutoScrollIntervalMs);
  connect(&autoScroll_, &QTimer::timeout, this, &CockpitCardGrid::autoScrollStep);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CockpitCardGrid::refreshBands);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CockpitCardGrid::refreshBands);
  connect(&store->layout(), &CockpitLayoutState::layoutChanged, this, &CockpitCardGrid::relayout);
  connect(&store->layout(), &CockpitLayoutState::densityChanged, this, &CockpitCardGrid::relayout);
  connect(&store->layout(), &CockpitLayoutState::revealTokenChanged, this, &CockpitCardGrid::reveal);
}

void CockpitCardGrid::setSessions(const QList<CockpitSession*>& sessions) {
  sessions_ = sessions;
  relayout();
}

void CockpitCardGrid::relayout() {
  if (!store_) return;
  geometry_ = CockpitGridGeometry::compute(store_->layout().layout(), store_->layout().density(), QSizeF(size()));
  const int width = viewport()->width();
  content_->resize(width, int(std::ceil(CockpitGridGeometry::contentHeight(geometry_, int(sessions_.size())))));
  for (int i = 0; i < sessions_.size(); ++i) {
    CockpitCardView* card = pool_->card(sessions_[i], content_);
    if (card->parentWidget() != content_) card->setParent(content_);
    const QRectF frame = CockpitGridGeometry::cardFrame(geometry_, i, width);
    card->setProposedSize(frame.width(), frame.height());
    // The card reaches its margin past the plan rectangle on every side; its glow lives there.
    const int margin = CockpitCardView::kMargin;
    card->setGeometry(frame.toRect().adjusted(-margin, -margin, margin, margin));
    card->show();
  }
  // Cards of this grid that left it are hidden until their next place takes them.
  for (QObject* child : content_->children())
    if (auto* card = qobject_cast<CockpitCardView*>(child))
      if (!sessions_.contains(card->session())) card->hide();
  const int columns = std::max(1, geometry_.plan.columns);
  if (columns != store_->focus().gridColumns()) store_->focus().setGridColumns(columns);
  refreshDragStates();
  refreshBands();
}

void CockpitCardGrid::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  topBand_->setGeometry(0, 0, viewport()->width(), CockpitGridGeometry::kBandHeight);
  bottomBand_->setGeometry(0, viewport()->height() - CockpitGridGeometry::kBandHeight, viewport()->width(),
                           CockpitGridGeometry::kBandHeight);
  relayout();
}

CockpitCardView* CockpitCardGrid::cardAt(const QPoint& contentPoint) const {
  for (CockpitSession* session : sessions_)
    if (CockpitCardView* card = pool_->existing(session->id()))
      if (card->parentWidget() == content_ && planRect(card).contains(contentPoint)) return card;
  return nullptr;
}

QRect CockpitCardGrid::planRect(const CockpitCardView* card) {
  const int margin = CockpitCardView::kMargin;
  return card->geometry().adjusted(margin, margin, -margin, -margin);
}

CockpitGridGeometry::ScrollSpan CockpitCardGrid::scrollSpan() const {
  const QScrollBar* bar = verticalScrollBar();
  return {double(bar->value()), double(bar->minimum()), double(std::max(bar->minimum(), bar->maximum()))};
}

bool CockpitCardGrid::bandShown(Edge edge) const { return (edge == Edge::top ? topBand_ : bottomBand_)->isVisible(); }

void CockpitCardGrid::refreshBands() {
  const CockpitGridGeometry::ScrollSpan span = scrollSpan();
  for (CockpitAutoScrollBand* band : {topBand_, bottomBand_}) {
    band->setVisible(dragging_ && CockpitGridGeometry::podeRolar(span, band->edge()));
    band->setLit(autoScrollEdge_ == band->edge());
    band->raise();
  }
}

void CockpitCardGrid::refreshDragStates() {
  for (CockpitSession* session : sessions_) {
    CockpitCardView* card = pool_->existing(session->id());
    if (!card) continue;
    const QUuid& id = session->id();
    card->setDragStates(dropTarget_ == id, dragging_ && *dragging_ != id, dragging_ == id);
    if (!card->onDragStart) {
      QPointer<CockpitCardGrid> self(this);
      card->onDragStart = [self, id] { if (self) self->beginDrag(id); };
      card->onDragEnd = [self] { if (self) self->endDrag(); };
    }
  }
}

void CockpitCardGrid::beginDrag(const QUuid& id) {
  dragging_ = id;
  scheduleDragReset();
  refreshDragStates();
  refreshBands();
}

void CockpitCardGrid::scheduleDragReset() { dragReset_.start(); }

void CockpitCardGrid::endDrag() {
  dragReset_.stop();
  clearDrag();
}

void CockpitCardGrid::clearDrag() {
  dragging_.reset();
  dropTarget_.reset();
  stopAutoScroll();
  refreshDragStates();
}

void CockpitCardGrid::startAutoScroll(Edge edge) {
  if (autoScroll_.isActive()) return;
  autoScrollEdge_ = edge;
  autoScrollY_ = scrollSpan().offset;
  autoScroll_.start();
  autoScrollStep();
}

void CockpitCardGrid::stopAutoScroll() {
  autoScroll_.stop();
  autoScrollEdge_.reset();
  refreshBands();
}

void CockpitCardGrid::autoScrollStep() {
  if (!autoScrollEdge_) return;
  const double next = CockpitGridGeometry::nextAutoScrollOffset(scrollSpan(), *autoScrollEdge_, autoScrollY_);
  if (next == autoScrollY_) {
    stopAutoScroll();
    return;
  }
  autoScrollY_ = next;
  verticalScrollBar()->setValue(int(next));
  refreshBands();
}

void CockpitCardGrid::reveal() {
  if (!store_ || !store_->layout().revealTarget()) return;
  CockpitCardView* card = pool_->existing(*store_->layout().revealTarget());
  if (!card || card->parentWidget() != content_ || card->isHidden()) return;
  QScrollBar* bar = verticalScrollBar();
  const int target = std::clamp(card->geometry().center().y() - viewport()->height() / 2, bar->minimum(), bar->maximum());
  auto* animation = new QPropertyAnimation(bar, "value", this);
  animation->setDuration(kRevealMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->setEndValue(target);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CockpitCardGrid::dragMoved(const QPoint& contentPoint) {
  const QPoint inViewport = content_->mapTo(viewport(), contentPoint);
  for (CockpitAutoScrollBand* band : {topBand_, bottomBand_}) {
    if (band->isVisible() && band->geometry().contains(inViewport)) {
      startAutoScroll(band->edge());
      return;
    }
  }
  if (autoScrollEdge_) stopAutoScroll();
  CockpitCardView* card = cardAt(contentPoint);
  const std::optional<QUuid> over = card ? std::optional<QUuid>(card->session()->id()) : std::nullopt;
  if (over != dropTarget_) {
    dropTarget_ = over;
    if (over) scheduleDragReset();
    refreshDragStates();
  }
}

bool CockpitCardGrid::dropped(const QString& text, const QPoint& contentPoint) {
  const QPoint inViewport = content_->mapTo(viewport(), contentPoint);
  const bool onBand = (topBand_->isVisible() && topBand_->geometry().contains(inViewport)) ||
                      (bottomBand_->isVisible() && bottomBand_->geometry().contains(inViewport));
  CockpitCardView* card = onBand ? nullptr : cardAt(contentPoint);
  endDrag();
  if (!card || !store_ || text.isEmpty()) return false;
  return CockpitCardDrop::handle(*store_, text, card->session()->id());
}

bool CockpitCardGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != content_) return QScrollArea::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!drag->mimeData()->hasText()) return false;
      dragMoved(drag->position().toPoint());
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::DragLeave:
      dropTarget_.reset();
      stopAutoScroll();
      refreshDragStates();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString text = drop->mimeData()->hasText() ? drop->mimeData()->text() : QString();
      if (dropped(text, drop->position().toPoint()))
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    default:
      return QScrollArea::eventFilter(watched, event);
  }
}
