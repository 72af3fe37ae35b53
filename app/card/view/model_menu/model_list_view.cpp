#include "card/view/model_menu/model_list_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "kit/theme.h"
#include "kit/widgets/symbols.h"

namespace {

constexpr int kModelRowInset = 8;
constexpr int kModelRowSpacing = 1;

QFont listFont(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal) {
  QFont font = base;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

QFont listMono(qreal points) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(points);
  return font;
}

}  // namespace

ModelListView::ModelListView(MarkStyle style, QWidget* parent) : QAbstractScrollArea(parent), style_(style) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  viewport()->setAutoFillBackground(false);
}

int ModelListView::heightOf(const Row& row) const {
  switch (row.kind) {
    case Row::Kind::caption: return 8 + captionHeight_ + 2;
    case Row::Kind::divider: return 9;
    case Row::Kind::notice: {
      const QFontMetrics notice(listFont(font(), 10));
      const int width = std::max(40, viewport()->width() - 2 * kModelRowInset);
      return 8 + notice.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, row.title).height();
    }
    case Row::Kind::choice: break;
  }
  return 8 + titleHeight_ + (row.idLine ? idHeight_ : 0) + (row.detail ? detailHeight_ : 0);
}

void ModelListView::relayout() {
  titleHeight_ = QFontMetrics(listFont(font(), 12)).height();
  captionHeight_ = QFontMetrics(listFont(font(), 9, QFont::DemiBold)).height();
  idHeight_ = QFontMetrics(listMono(9)).height();
  detailHeight_ = QFontMetrics(listFont(font(), 9)).height();
  tops_.clear();
  tops_.reserve(rows_.size() + 1);
  int y = 4;
  for (const Row& row : rows_) {
    tops_.append(y);
    y += heightOf(row) + kModelRowSpacing;
  }
  tops_.append(y + 4);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, tops_.last() - viewport()->height()));
}

void ModelListView::setRows(QList<Row> rows) {
  rows_ = std::move(rows);
  hovered_.reset();
  relayout();
  viewport()->update();
}

int ModelListView::contentHeight() const { return tops_.isEmpty() ? 8 : tops_.last(); }

QSize ModelListView::sizeHint() const { return {320, std::min(contentHeight(), 240)}; }

std::optional<qsizetype> ModelListView::rowAt(const QPoint& point) const {
  const int y = point.y() + verticalScrollBar()->value();
  if (rows_.isEmpty()) return std::nullopt;
  const auto it = std::upper_bound(tops_.cbegin(), tops_.cend() - 1, y);
  if (it == tops_.cbegin()) return std::nullopt;
  const qsizetype index = (it - tops_.cbegin()) - 1;
  if (y >= tops_.at(index) + heightOf(rows_.at(index))) return std::nullopt;
  return index;
}

QRect ModelListView::rowRect(qsizetype index) const {
  if (index < 0 || index >= rows_.size()) return {};
  return QRect(0, tops_.at(index) - verticalScrollBar()->value(), viewport()->width(), heightOf(rows_.at(index)));
}

void ModelListView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  paintedRows_ = 0;
  if (rows_.isEmpty()) return;
  const int offset = verticalScrollBar()->value();
  const int bottom = offset + viewport()->height();
  // The first row that reaches into view, then rows until the bottom edge.
  auto it = std::upper_bound(tops_.cbegin(), tops_.cend() - 1, offset);
  qsizetype index = std::max<qsizetype>(0, (it - tops_.cbegin()) - 1);
  for (; index < rows_.size() && tops_.at(index) < bottom; ++index) {
    const QRect rect(0, tops_.at(index) - offset, viewport()->width(), heightOf(rows_.at(index)));
    paintRow(painter, rows_.at(index), rect, hovered_ == index);
    ++paintedRows_;
  }
}

void ModelListView::paintRow(QPainter& painter, const Row& row, const QRect& rect, bool hovered) const {
  const QRect inner = rect.adjusted(kModelRowInset, 4, -kModelRowInset, -4);
  switch (row.kind) {
    case Row::Kind::caption:
      painter.setFont(listFont(font(), 9, QFont::DemiBold));
      painter.setPen(Theme::Colors::textTertiary());
      painter.drawText(rect.adjusted(kModelRowInset, 8, -kModelRowInset, -2), Qt::AlignLeft | Qt::AlignVCenter, row.title.toUpper());
      return;
    case Row::Kind::notice:
      painter.setFont(listFont(font(), 10));
      painter.setPen(Theme::Colors::textTertiary());
      painter.drawText(inner, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.title);
      return;
    case Row::Kind::divider:
      painter.setPen(QPen(Theme::Colors::hairline(), 1));
      painter.drawLine(QPointF(rect.left() + kModelRowInset, rect.center().y() + 0.5),
                       QPointF(rect.right() - kModelRowInset, rect.center().y() + 0.5));
      return;
    case Row::Kind::choice: break;
  }
  if (hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors::rowFill());
    painter.drawRoundedRect(QRectF(rect).adjusted(2, 0, -2, 0), 5, 5);
  }
  const QFont titleFont = listFont(font(), 12);
  const QFontMetrics titleMetrics(titleFont);
  const QRectF mark(inner.left(), inner.top() + (style_ == MarkStyle::check ? 2 : 1), 10, 10);
  if (style_ == MarkStyle::circle)
    Symbols::paint(painter, row.marked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), mark,
                   row.marked ? Theme::Colors::always() : Theme::Colors::textTertiary());
  else if (row.marked)
    Symbols::paint(painter, QStringLiteral("checkmark"), mark, Theme::Colors::accent());
  int x = inner.left() + 18;
  int width = inner.right() - x;
  int y = inner.top();
  if (row.badge) {
    const QFont badgeFont = listFont(font(), 9, QFont::DemiBold);
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(*row.badge);
    painter.setFont(badgeFont);
    painter.setPen(Theme::Colors::textTertiary());
    painter.drawText(QRect(inner.right() - badgeWidth, y, badgeWidth, titleMetrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                     *row.badge);
    width -= badgeWidth + 4;
  }
  painter.setFont(titleFont);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(QRect(x, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(row.title, style_ == MarkStyle::circle ? Qt::ElideMiddle : Qt::ElideRight, width));
  y += titleMetrics.height();
  painter.setPen(Theme::Colors::textTertiary());
  if (row.idLine) {
    const QFont idFont = listMono(9);
    const QFontMetrics idMetrics(idFont);
    painter.setFont(idFont);
    painter.drawText(QRect(x, y, inner.right() - x, idMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     idMetrics.elidedText(*row.idLine, Qt::ElideRight, inner.right() - x));
    y += idMetrics.height();
  }
  if (row.detail) {
    const QFont detailFont = listFont(font(), 9);
    const QFontMetrics detailMetrics(detailFont);
    painter.setFont(detailFont);
    painter.drawText(QRect(x, y, inner.right() - x, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(*row.detail, Qt::ElideRight, inner.right() - x));
  }
}

void ModelListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void ModelListView::mouseMoveEvent(QMouseEvent* event) {
  std::optional<qsizetype> at = rowAt(event->position().toPoint());
  if (at && rows_.at(*at).kind != Row::Kind::choice) at.reset();
  if (at != hovered_) {
    hovered_ = at;
    viewport()->update();
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void ModelListView::leaveEvent(QEvent* event) {
  hovered_.reset();
  viewport()->update();
  QAbstractScrollArea::leaveEvent(event);
}

void ModelListView::mousePressEvent(QMouseEvent* event) {
  // Taken here so that the release comes back to the list.
  event->accept();
}

void ModelListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  const std::optional<qsizetype> at = rowAt(event->position().toPoint());
  if (!at || rows_.at(*at).kind != Row::Kind::choice) return;
  const ModelChoice pick = rows_.at(*at).pick;
  if (onPick) onPick(pick);
}
