// One line of plain text that is elided at its end, never cut: its text stays whole (`text()`),
// and what it paints is the text elided to its width (`shownText()`). It asks for the whole text's
// width and can be laid out down to the width of `minimumCharacters` characters and an ellipsis,
// so a layout short of room shortens it instead of clipping it. Main thread only.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr, int minimumCharacters = 3);

  // The text as painted at the label's width now.
  QString shownText() const;
  // The text as it would be painted within `width`.
  QString shownText(int width) const;
  // The width the whole text needs.
  int wholeWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int minimumCharacters_;
};
