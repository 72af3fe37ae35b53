// The framed vertical scroll area of a diff sheet. It paints its rows itself, only those in the
// viewport: a row's height comes from the monospaced advance and its character count at the
// current width (monospaced rows wrap anywhere, titles and notes take one line), and a row whose
// painted layout needs more lines (wide characters, tabs) corrects its height when painted. A
// resize recomputes every height in one pass. A click on a link row calls `onLinkClicked`.
// Main thread.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

#include "scm/diff/view/diff_line_row.h"

class DiffScrollPanel : public QAbstractScrollArea {
  Q_OBJECT
 public:
  struct Frame {
    qreal fillOpacity = 0.35;  // of the background colour behind the rows
    QColor stroke;             // invalid: the hairline
    qreal strokeWidth = 1;
  };

  explicit DiffScrollPanel(QWidget* parent = nullptr);

  void setRows(QList<DiffRow> rows);
  const QList<DiffRow>& rows() const { return rows_; }
  void setFrame(const Frame& frame);

  int contentHeight() const { return tops_.empty() ? 0 : tops_.back(); }
  int rowTop(int index) const { return tops_[size_t(index)]; }
  int rowHeight(int index) const { return tops_[size_t(index) + 1] - tops_[size_t(index)]; }
  // The row under a content y (-1: none).
  int rowAt(int contentY) const;
  // The first and one past the last row painted in the last frame.
  std::pair<int, int> paintedRange() const { return painted_; }
  // Rows laid out as text for painting so far (only painted rows are).
  qint64 layoutsMade() const { return layoutsMade_; }

  std::function<void(int row)> onLinkClicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int textWidth() const;
  int lineCountAt(int index, int width) const;
  int heightOf(int index, int lines) const;
  void recomputeHeights();
  void retopFrom(int index);
  void updateScrollRange();
  void paintRow(QPainter& painter, int index, int top);
  int paintWrapped(QPainter& painter, int index, int top, const DiffLineRow::Look& look);

  QList<DiffRow> rows_;
  mutable std::vector<int> clusters_;  // characters of each row's text (-1: not counted yet)
  std::vector<int> tops_;          // each row's top, then the content's height
  std::vector<int> measuredLines_; // lines as painted at `measuredWidth_` (0: not painted)
  int measuredWidth_ = -1;
  qreal advance_ = 7;
  int lineSpacing_ = 14;
  Frame frame_;
  std::pair<int, int> painted_{0, 0};
  qint64 layoutsMade_ = 0;
};
