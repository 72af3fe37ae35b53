#include "scm/commit_message/view/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <limits>

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

QList<QRect> FlowLayout::arrange(int width, int* height) const {
  QList<QRect> frames;
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize size = item->sizeHint();
    if (x > 0 && x + size.width() > width) {
      y += rowHeight + spacing_;
      x = 0;
      rowHeight = 0;
    }
    frames.append(QRect(QPoint(x, y), size));
    x += size.width() + spacing_;
    rowHeight = std::max(rowHeight, size.height());
  }
  if (height) *height = items_.isEmpty() ? 0 : y + rowHeight;
  return frames;
}

int FlowLayout::heightForWidth(int width) const {
  int height = 0;
  arrange(width, &height);
  return height;
}

QSize FlowLayout::sizeHint() const {
  int height = 0;
  int widest = 0;
  for (const QRect& frame : arrange(std::numeric_limits<int>::max() / 2, &height)) widest = std::max(widest, frame.right() + 1);
  return {widest, height};
}

QSize FlowLayout::minimumSize() const {
  int widest = 0;
  for (QLayoutItem* item : items_) widest = std::max(widest, item->sizeHint().width());
  return {widest, 0};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QList<QRect> frames = arrange(rect.width());
  for (int i = 0; i < items_.size(); ++i) items_[i]->setGeometry(frames[i].translated(rect.topLeft()));
}
