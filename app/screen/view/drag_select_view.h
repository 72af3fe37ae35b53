// The drag-select panel's drawing and its drag: the screen dimmed (over a still of it where
// nothing composites), the rubber band while the user drags, and the hint at the top. Points are
// the screen's own (origin at its top-left, y down). Main thread only.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class DragSelectView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double dimming = 0.28;

  DragSelectView(double topInset, QWidget* parent = nullptr);

  // Called when a drag ends, with the rectangle it spanned (empty for a click without movement).
  std::function<void(QRectF)> onSelected = [](QRectF) {};
  void setStill(const QImage& still);

  // The rectangle from two corners in either order.
  static QRectF spanned(QPointF start, QPointF current);
  std::optional<QRectF> band() const;
  QRectF hintRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double topInset_;
  QImage still_;
  std::optional<QPointF> start_;
  std::optional<QPointF> current_;
};
