// A one-line plain-text label that shrinks its text before it cuts it: the largest size, in steps
// of half a point from the font's own size down to `minimumScale` of it, at which the text fits
// the label's width, and an ellipsis at the end when even the smallest size does not fit. Line
// breaks and other control characters read as spaces and bidirectional overrides are dropped, so
// outside text always shows as one line in its own order. Its preferred width is the text's, at
// most 200 pixels, and its minimum width none, so a long text cannot widen a layout. Main thread only.
#pragma once

#include <QLabel>

class FittingLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FittingLabel(QWidget* parent = nullptr);
  FittingLabel(const QFont& font, qreal minimumScale, QWidget* parent = nullptr);

  void setMinimumScale(qreal scale);
  qreal minimumScale() const { return minimumScale_; }

  // The text as drawn: one line, without bidirectional overrides.
  static QString oneLine(const QString& text);
  // The point size the text is drawn at for `width`, and the text cut to fit at that size.
  qreal fittedSize(qreal width) const;
  QString shownText(qreal width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal baseSize() const;
  qreal naturalWidth() const;

  qreal minimumScale_ = 1;
};
