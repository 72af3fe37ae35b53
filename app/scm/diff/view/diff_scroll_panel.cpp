#include "scm/diff/view/diff_scroll_panel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "kit/theme.h"

namespace {

// The characters of a row, for its height: every code point that starts a character, so marks,
// joiners and variation selectors count with the letter before them. A row whose painted layout
// needs other lines (a cluster this misjudges, a wide character) corrects its height when painted.
int charactersOf(const QString& text) {
  int characters = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x300) {
      ++characters;
      continue;
    }
    if (c.isLowSurrogate() || c.isMark() || u == 0x200D || (u >= 0xFE00 && u <= 0xFE0F)) continue;
    ++characters;
  }
  return characters;
}

bool isMonospacedRole(DiffRowRole role) {
  return role == DiffRowRole::line || role == DiffRowRole::sessionLine || role == DiffRowRole::columnLine;
}

}  // namespace

DiffScrollPanel::DiffScrollPanel(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("diffScrollPanel"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  const QFontMetricsF metrics(DiffLineRow::lineFont());
  advance_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
  lineSpacing_ = int(std::ceil(metrics.lineSpacing()));
  tops_ = {0};
}

void DiffScrollPanel::setRows(QList<DiffRow> rows) {
  rows_ = std::move(rows);
  // Counted only for rows too long for one line at some width: most rows never are.
  clusters_.assign(size_t(rows_.size()), -1);
  measuredLines_.assign(size_t(rows_.size()), 0);
  recomputeHeights();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void DiffScrollPanel::setFrame(const Frame& frame) {
  frame_ = frame;
  viewport()->update();
}

int DiffScrollPanel::textWidth() const {
  return std::max(1, viewport()->width() - 2 * DiffLineRow::kHorizontalPadding);
}

int DiffScrollPanel::lineCountAt(int index, int width) const {
  if (!isMonospacedRole(rows_[index].role)) return 1;
  if (measuredWidth_ == width && measuredLines_[size_t(index)] > 0) return measuredLines_[size_t(index)];
  const int perLine = std::max(1, int(width / advance_));
  const QString& text = rows_[index].text;
  if (text.size() <= perLine) return 1;  // never more characters than UTF-16 units
  int& clusters = clusters_[size_t(index)];
  if (clusters < 0) clusters = charactersOf(text);
  return std::max(1, (clusters + perLine - 1) / perLine);
}

int DiffScrollPanel::heightOf(int index, int lines) const {
  const DiffRow& row = rows_[index];
  if (row.role == DiffRowRole::divider) return 9;
  const int padding = row.role == DiffRowRole::emptyColumn ? 4
                      : row.role == DiffRowRole::sectionLink ? 12
                      : row.role == DiffRowRole::sectionTitle ? 16
                      : row.role == DiffRowRole::note ? 0
                                                      : 2;
  const int spacing = isMonospacedRole(row.role) ? lineSpacing_ : int(std::ceil(QFontMetricsF(DiffLineRow::look(row).font).lineSpacing()));
  return lines * spacing + padding;
}

void DiffScrollPanel::recomputeHeights() {
  const int width = textWidth();
  if (width != measuredWidth_) {
    std::fill(measuredLines_.begin(), measuredLines_.end(), 0);
    measuredWidth_ = width;
  }
  // Titles and notes have one height per role: measured once, not per row.
  int titleHeights[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  tops_.resize(size_t(rows_.size()) + 1);
  int top = 0;
  for (int i = 0; i < int(rows_.size()); ++i) {
    tops_[size_t(i)] = top;
    const auto role = rows_[i].role;
    if (isMonospacedRole(role)) {
      top += lineCountAt(i, width) * lineSpacing_ + 2;
    } else {
      int& known = titleHeights[int(role)];
      if (known < 0) known = heightOf(i, 1);
      top += known;
    }
  }
  tops_.back() = top;
  updateScrollRange();
}

void DiffScrollPanel::retopFrom(int index) {
  const int width = textWidth();
  for (int i = index; i < int(rows_.size()); ++i)
    tops_[size_t(i) + 1] = tops_[size_t(i)] + heightOf(i, lineCountAt(i, width));
  updateScrollRange();
}

void DiffScrollPanel::updateScrollRange() {
  verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(lineSpacing_ * 3);
}

int DiffScrollPanel::rowAt(int contentY) const {
  if (rows_.isEmpty() || contentY < 0 || contentY >= contentHeight()) return -1;
  const auto it = std::upper_bound(tops_.begin(), tops_.end(), contentY);
  return int(it - tops_.begin()) - 1;
}

void DiffScrollPanel::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frameRect = QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(frameRect, 6, 6);
  painter.fillPath(shape, Theme::withOpacity(Theme::Colors::background(), frame_.fillOpacity));
  const int scroll = verticalScrollBar()->value();
  const int first = std::max(0, rowAt(scroll));
  int index = first;
  bool corrected = false;
  for (; index < int(rows_.size()) && rowTop(index) < scroll + viewport()->height(); ++index) {
    const int before = rowHeight(index);
    paintRow(painter, index, rowTop(index) - scroll);
    if (rowHeight(index) != before) corrected = true;
  }
  painted_ = {rows_.isEmpty() ? 0 : first, index};
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(frame_.stroke.isValid() ? frame_.stroke : QColor(Theme::Colors::hairline()), frame_.strokeWidth));
  painter.drawPath(shape);
  if (corrected) viewport()->update();
}

void DiffScrollPanel::paintRow(QPainter& painter, int index, int top) {
  const DiffRow& row = rows_[index];
  const DiffLineRow::Look look = DiffLineRow::look(row);
  const int width = viewport()->width();
  if (row.role == DiffRowRole::divider) {
    painter.fillRect(QRect(0, top + 4, width, 1), look.text);
    return;
  }
  if (look.wraps) {
    paintWrapped(painter, index, top, look);
    return;
  }
  const QRect textRect(DiffLineRow::kHorizontalPadding, top + look.padTop, textWidth(), rowHeight(index) - look.padTop);
  if (look.background.alpha() > 0) painter.fillRect(QRect(0, top, width, rowHeight(index)), look.background);
  painter.setFont(look.font);
  painter.setPen(look.text);
  const QString text = row.text.isEmpty() ? QStringLiteral(" ") : row.text;
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QFontMetrics(look.font).elidedText(text, Qt::ElideRight, textRect.width()));
}

// Lays the row out at the panel's width (wrapping anywhere); a row that needs other lines than
// its estimate takes its measured height, and the rows below it move.
int DiffScrollPanel::paintWrapped(QPainter& painter, int index, int top, const DiffLineRow::Look& look) {
  const DiffRow& row = rows_[index];
  const QRect full(0, top, viewport()->width(), rowHeight(index));
  // A line that fits in one line as it is (no tab to expand) is drawn without a layout.
  if (row.text.size() <= int(textWidth() / advance_) && !row.text.contains(QLatin1Char('\t')) &&
      charactersOf(row.text) == row.text.size()) {
    if (look.background.alpha() > 0) painter.fillRect(full, look.background);
    painter.setFont(look.font);
    painter.setPen(look.text);
    painter.drawText(QPointF(DiffLineRow::kHorizontalPadding, top + look.padTop + painter.fontMetrics().ascent()),
                     row.text);
    return 1;
  }
  QTextLayout layout(row.text.isEmpty() ? QStringLiteral(" ") : row.text, look.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  option.setTabStopDistance(advance_ * 8);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(textWidth());
    line.setPosition(QPointF(0, lines * lineSpacing_));
    ++lines;
  }
  layout.endLayout();
  ++layoutsMade_;
  lines = std::max(1, lines);
  if (lines != lineCountAt(index, textWidth())) {
    measuredLines_[size_t(index)] = lines;
    retopFrom(index);
  }
  if (look.background.alpha() > 0)
    painter.fillRect(QRect(0, top, viewport()->width(), rowHeight(index)), look.background);
  painter.setPen(look.text);
  layout.draw(&painter, QPointF(DiffLineRow::kHorizontalPadding, top + look.padTop));
  return lines;
}

void DiffScrollPanel::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  recomputeHeights();
}

void DiffScrollPanel::scrollContentsBy(int, int) { viewport()->update(); }

void DiffScrollPanel::mouseMoveEvent(QMouseEvent* event) {
  const int index = rowAt(int(event->position().y()) + verticalScrollBar()->value());
  const bool link = index >= 0 && rows_[index].role == DiffRowRole::sectionLink;
  viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void DiffScrollPanel::mouseReleaseEvent(QMouseEvent* event) {
  const int index = rowAt(int(event->position().y()) + verticalScrollBar()->value());
  if (event->button() == Qt::LeftButton && index >= 0 && rows_[index].role == DiffRowRole::sectionLink &&
      onLinkClicked)
    onLinkClicked(index);
  QAbstractScrollArea::mouseReleaseEvent(event);
}
