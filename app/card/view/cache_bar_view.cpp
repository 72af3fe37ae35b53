#include "card/view/cache_bar_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "card/view/cache_bar_ticker.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"

CacheBarView::CacheBarView(const CacheBarExplainer::Inputs& inputs, QSize size, QColor track, QColor fill, QWidget* parent)
    : QWidget(parent), size_(size), track_(track), fill_(fill) {
  setFixedSize(size);
  connect(&CacheBarTicker::shared(), &CacheBarTicker::ticked, this, &CacheBarView::tick);
  setInputs(inputs);
}

double CacheBarView::fraction(const CacheBarExplainer::Inputs& in, const QDateTime& t) {
  if (in.invalidatedBy) return 1;
  if (!in.armedAt) return 0;
  if (in.ttl <= 0) return 1;
  const double elapsed = double(in.armedAt->msecsTo(t)) / 1000.0;
  if (elapsed <= 0) return 0;
  return std::min(elapsed / in.ttl, 1.0);
}

void CacheBarView::setInputs(const CacheBarExplainer::Inputs& inputs) {
  inputs_ = inputs;
  const bool armed = inputs_.armedAt.has_value();
  setToolTip(armed ? PlainTooltip::of(localized(QStringLiteral("Cache Bar Help"))) : QString());
  setCursor(armed ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAttribute(Qt::WA_TransparentForMouseEvents, !armed);
  if (!armed && explainer_) explainer_->close();
  if (explainer_) explainer_->setInputs(inputs_);
  follow();
  tick();
}

void CacheBarView::follow() {
  if (inputs_.armedAt && isVisible()) CacheBarTicker::shared().subscribe(this);
  else CacheBarTicker::shared().unsubscribe(this);
}

void CacheBarView::tick() {
  const double now = fraction(inputs_, CacheBarTicker::shared().now());
  if (now == shown_) return;
  shown_ = now;
  update();
}

void CacheBarView::explain() {
  if (!inputs_.armedAt) return;
  if (!explainer_) {
    explainer_ = new CacheBarExplainer(inputs_, this);
    explainer_->setAttribute(Qt::WA_DeleteOnClose);
  }
  explainer_->move(mapToGlobal(QPoint(0, height() + 4)));
  explainer_->show();
}

void CacheBarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF all(QPointF(0, 0), QSizeF(size_));
  const qreal radius = all.height() / 2;
  painter.setBrush(track_);
  painter.drawRoundedRect(all, radius, radius);
  if (shown_ <= 0) return;
  painter.setBrush(fill_);
  painter.drawRoundedRect(QRectF(0, 0, all.width() * shown_, all.height()), radius, radius);
}

void CacheBarView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CacheBarView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) explain();
  event->accept();
}

void CacheBarView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  follow();
  tick();
}

void CacheBarView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  CacheBarTicker::shared().unsubscribe(this);
}
