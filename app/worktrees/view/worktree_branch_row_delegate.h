// Paints one row of the branch picker: the name cut in the middle when too long, the "in use"
// badge of a branch checked out somewhere, and a check mark on the current choice.
#pragma once

#include <QStyledItemDelegate>

class WorktreeBranchRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
