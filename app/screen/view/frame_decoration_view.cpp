#include "screen/view/frame_decoration_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "kit/widgets/glass_surface.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "screen/frame_select_model.h"

namespace {

QFont sizeLabelFont() { return DisplayFonts::monospaced(13, QFont::DemiBold); }
QFont bannerFont() { return DisplayFonts::serifSemibold(17); }

QPen frameOutlinePen(bool dashed) {
  QPen pen(Qt::white, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  if (dashed) pen.setDashPattern({8 / 2.5, 6 / 2.5});  // in pen widths
  return pen;
}

QPen frameBracketPen() {
  QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  return pen;
}

QPainterPath outlinePath(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, 2, 2);
  return path;
}

QPainterPath bracketPath(const FrameDecorationView::CornerBracket& bracket) {
  QPainterPath path(bracket.path[0]);
  path.lineTo(bracket.path[1]);
  path.lineTo(bracket.path[2]);
  return path;
}

}  // namespace

FrameDecorationView::FrameDecorationView(FrameSelectModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  connect(model, &FrameSelectModel::changed, this, qOverload<>(&QWidget::update));
}

qreal FrameDecorationView::bracketArm(const QRectF& r) {
  return std::min(r.height() / 3, std::min(r.width() / 3, 22.0));
}

std::array<FrameDecorationView::CornerBracket, 4> FrameDecorationView::cornerBrackets(const QRectF& r) {
  const qreal l = bracketArm(r);
  const qreal x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width(), y1 = r.top() + r.height();
  return {{{0, {QPointF(x0, y0 + l), QPointF(x0, y0), QPointF(x0 + l, y0)}},
           {1, {QPointF(x1 - l, y0), QPointF(x1, y0), QPointF(x1, y0 + l)}},
           {2, {QPointF(x1, y1 - l), QPointF(x1, y1), QPointF(x1 - l, y1)}},
           {3, {QPointF(x0 + l, y1), QPointF(x0, y1), QPointF(x0, y1 - l)}}}};
}

QString FrameDecorationView::sizeLabel(const QSizeF& size) {
  return QString::number(static_cast<qint64>(std::trunc(size.width()))) + QStringLiteral(" \u00D7 ") +
         QString::number(static_cast<qint64>(std::trunc(size.height())));
}

QPointF FrameDecorationView::sizeLabelCentre(const QRectF& r) {
  return {r.center().x(), std::max(14.0, r.top() - 18)};
}

QRectF FrameDecorationView::sizeLabelFrame(const QRectF& rect) const {
  const QFontMetricsF metrics(sizeLabelFont());
  const QSizeF size(metrics.horizontalAdvance(sizeLabel(rect.size())) + 16, metrics.height() + 6);
  const QPointF centre = sizeLabelCentre(rect);
  return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF FrameDecorationView::bannerFrame() const {
  const QFontMetricsF metrics(bannerFont());
  const QString hint = model_ ? model_->hint() : QString();
  const QSizeF size(metrics.horizontalAdvance(hint) + 32, metrics.height() + 20);
  const QPointF centre(width() / 2.0, height() - 80.0);
  return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void FrameDecorationView::setComposited(bool composited) {
  if (composited_ == composited) return;
  composited_ = composited;
  update();
}

QRegion FrameDecorationView::marksRegion() const {
  if (!model_) return {};
  QRegion region;
  const auto add = [&region](const QPainterPath& path) {
    for (const QPolygonF& polygon : path.toFillPolygons()) region += QRegion(polygon.toPolygon(), Qt::WindingFill);
  };
  // Strokes a point wider than drawn, so that their anti-aliased edges stay inside the shape.
  const auto stroked = [](QPen pen, const QPainterPath& path) {
    pen.setWidthF(pen.widthF() + 2);
    pen.setStyle(Qt::SolidLine);
    return QPainterPathStroker(pen).createStroke(path);
  };
  if (const std::optional<QRectF> rect = model_->rect()) {
    add(stroked(frameOutlinePen(false), outlinePath(*rect)));
    for (const CornerBracket& b : cornerBrackets(*rect)) add(stroked(frameBracketPen(), bracketPath(b)));
    if (model_->phase() == FrameSelectPhase::framing) region += sizeLabelFrame(*rect).toAlignedRect();
  } else if (model_->phase() == FrameSelectPhase::framing) {
    region += bannerFrame().toAlignedRect();
  }
  return region;
}

void FrameDecorationView::paintEvent(QPaintEvent*) {
  if (!model_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const std::optional<QRectF> rect = model_->rect();
  if (rect) {
    if (composited_) {
      QPainterPath dim;
      dim.setFillRule(Qt::OddEvenFill);
      dim.addRect(QRectF(QPointF(0, 0), size()));
      dim.addRect(*rect);
      painter.fillPath(dim, QColor(0, 0, 0, static_cast<int>(std::lround(255 * dimOpacity))));
    }
    paintOutline(painter, *rect);
    if (model_->phase() == FrameSelectPhase::framing) paintSizeLabel(painter, *rect);
  } else if (model_->phase() == FrameSelectPhase::framing) {
    paintBanner(painter);
  }
}

void FrameDecorationView::paintOutline(QPainter& painter, const QRectF& rect) const {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(frameOutlinePen(!model_->framing()));
  painter.drawPath(outlinePath(rect));
  painter.setPen(frameBracketPen());
  for (const CornerBracket& bracket : cornerBrackets(rect)) painter.drawPath(bracketPath(bracket));
}

void FrameDecorationView::paintSizeLabel(QPainter& painter, const QRectF& rect) const {
  const QRectF frame = sizeLabelFrame(rect);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255 * 0.55))));
  painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
  painter.setPen(Qt::white);
  painter.setFont(sizeLabelFont());
  painter.drawText(frame, Qt::AlignCenter, sizeLabel(rect.size()));
}

void FrameDecorationView::paintBanner(QPainter& painter) const {
  const QRectF frame = bannerFrame();
  const GlassSurface surface{14, std::nullopt, false, 1};
  surface.paintBackground(painter, frame);
  surface.paintBorder(painter, frame);
  painter.setPen(Theme::Colors::textPrimary());
  painter.setFont(bannerFont());
  painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, model_->hint());
}
