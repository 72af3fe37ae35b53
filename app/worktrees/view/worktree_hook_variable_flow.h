// A layout that puts its items side by side at their ideal sizes and starts a new line when the
// next one would pass the right edge; the first item of a line never moves down, however wide.
// The same gap separates items on a line and the lines.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

class WorktreeHookVariableFlow : public QLayout {
 public:
  explicit WorktreeHookVariableFlow(QWidget* parent = nullptr, int spacing = 4);
  ~WorktreeHookVariableFlow() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

  int gap() const { return gap_; }
  // The frames of the items for a line width (relative to the top left), and the height used.
  QList<QRect> arrange(int width, int* height = nullptr) const;

 private:
  QList<QLayoutItem*> items_;
  int gap_ = 4;
};
