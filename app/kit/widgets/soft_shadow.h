// A drawing made once into a small image together with its soft shadow (a blurred copy of what it
// covers, in one colour, under it), for layers that are painted far more often than they change:
// the blur is paid when the content changes, each later paint is one image copy.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <functional>

class QPainter;

class SoftShadow {
 public:
  SoftShadow() = default;
  // `draw` paints the content with its top left at the origin, within `size` points; the shadow
  // spreads `radius` points around it. `ratio` is the device pixel ratio of the target.
  SoftShadow(QSizeF size, qreal ratio, double radius, QColor shadow, const std::function<void(QPainter&)>& draw);

  bool isNull() const { return image_.isNull(); }
  qreal ratio() const { return image_.isNull() ? 0 : image_.devicePixelRatio(); }
  // The content's size in points, without the shadow's room.
  QSizeF size() const { return size_; }
  // Paints the content and its shadow with the content's top left at `topLeft`.
  void paint(QPainter& painter, QPointF topLeft) const;
  const QImage& image() const { return image_; }

 private:
  QImage image_;
  QSizeF size_;
  double margin_ = 0;  // points of shadow room on each side of the content
};
