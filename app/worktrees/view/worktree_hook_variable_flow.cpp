#include "worktrees/view/worktree_hook_variable_flow.h"

#include <QWidget>
#include <algorithm>
#include <limits>

WorktreeHookVariableFlow::WorktreeHookVariableFlow(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

WorktreeHookVariableFlow::~WorktreeHookVariableFlow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WorktreeHookVariableFlow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WorktreeHookVariableFlow::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WorktreeHookVariableFlow::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QList<QRect> WorktreeHookVariableFlow::arrange(int width, int* height) const {
  QList<QRect> frames;
  int x = 0;
  int y = 0;
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize ideal = item->sizeHint();
    if (x > 0 && x + ideal.width() > width) {
      y += lineHeight + gap_;
      x = 0;
      lineHeight = 0;
    }
    frames.append(QRect(QPoint(x, y), ideal));
    x += ideal.width() + gap_;
    lineHeight = std::max(lineHeight, ideal.height());
  }
  if (height) *height = items_.isEmpty() ? 0 : y + lineHeight;
  return frames;
}

int WorktreeHookVariableFlow::heightForWidth(int width) const {
  int height = 0;
  arrange(width, &height);
  return height;
}

QSize WorktreeHookVariableFlow::sizeHint() const {
  // Unbounded: every item on one line.
  int height = 0;
  const QList<QRect> frames = arrange(std::numeric_limits<int>::max() / 2, &height);
  return {frames.isEmpty() ? 0 : frames.last().right() + 1, height};
}

QSize WorktreeHookVariableFlow::minimumSize() const {
  int widest = 0;
  for (QLayoutItem* item : items_) widest = std::max(widest, item->sizeHint().width());
  return {widest, heightForWidth(widest)};
}

void WorktreeHookVariableFlow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QList<QRect> frames = arrange(rect.width());
  for (qsizetype i = 0; i < items_.size(); ++i) items_[i]->setGeometry(frames[i].translated(rect.topLeft()));
}
