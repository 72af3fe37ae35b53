// A row of widgets, each at its own size hint, that wraps onto a further line where the next one
// would not fit, so that no button is ever narrower than its label. Its height follows its width
// (heightForWidth). Items keep the order they were added in. Main thread only.
#pragma once

#include <QLayout>
#include <QList>

class WrappingRow : public QLayout {
 public:
  explicit WrappingRow(QWidget* parent = nullptr, int spacing = 4);
  ~WrappingRow() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out within `rect` (placing them when `place`), returning the height used.
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
};
