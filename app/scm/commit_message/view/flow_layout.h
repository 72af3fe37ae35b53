// Lays its items out left to right at their ideal sizes, starting a new row when the next item
// would pass the available width; `spacing` is kept between items and between rows. An item
// wider than the whole width stays alone on its row, so no row is ever empty.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  // The items' frames for a width (relative to the layout's top left) and the height they need.
  QList<QRect> arrange(int width, int* height = nullptr) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  int spacing() const override { return spacing_; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int spacing_;
  QList<QLayoutItem*> items_;
};
