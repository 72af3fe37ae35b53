// A capsule bar: a hairline track the widget's width and, over it from the leading edge, a capsule
// in the fill colour. The fill is either a fraction of the track (clamped to 0…1, none when not
// finite) or a fixed width in points. Paints only; main thread.
#pragma once

#include <QColor>
#include <optional>
#include <QWidget>

class UsageBarTrack : public QWidget {
  Q_OBJECT
 public:
  UsageBarTrack(int height, QWidget* parent = nullptr);

  void setFraction(double fraction, const QColor& fill);
  void setFillWidth(double width, const QColor& fill);
  // The filled width at the track's current width.
  double fillWidth() const;
  QColor fillColor() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_ = 0;
  std::optional<double> fixedWidth_;
  QColor fill_;
};
