// Paints one row of the dotenv import preview: a ready line as its checkbox, key, eight bullets
// for the value, the "$" mark of a value that looks like an expansion and the conflict label; a
// refused line as a warning mark, its number, its raw text elided and its reason. A click on a
// ready row's checkbox ticks or unticks it through the model. Values are never painted. Main
// thread.
#pragma once

#include <QStyledItemDelegate>

class EnvImportRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 24;
  static constexpr int kKeyWidth = 180;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The checkbox's square within a row's rectangle.
  static QRect checkRect(const QRect& row);

 private:
  void paintReady(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void paintRefused(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
