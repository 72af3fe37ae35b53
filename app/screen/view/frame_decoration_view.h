// The full-screen drawing of frame select: everything outside the framed rectangle dimmed, the
// rectangle outlined (solid while the hands move it, dashed once they pause), its corners marked
// with brackets, its size shown while framing, and the hint in a banner while there is no
// rectangle yet. Without a compositor nothing can be translucent: the dimming is left out and the
// view reports the region its marks cover, so that its window can shape itself to them.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <array>

class FrameSelectModel;

class FrameDecorationView : public QWidget {
  Q_OBJECT
 public:
  struct CornerBracket {
    int id = 0;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    std::array<QPointF, 3> path;
  };

  static constexpr double dimOpacity = 0.42;

  explicit FrameDecorationView(FrameSelectModel* model, QWidget* parent = nullptr);

  static std::array<CornerBracket, 4> cornerBrackets(const QRectF& rect);
  static qreal bracketArm(const QRectF& rect);
  // "300 × 200": each side truncated.
  static QString sizeLabel(const QSizeF& size);
  // The size label's centre for a rectangle: 18 above its top, never closer than 14 to the top.
  static QPointF sizeLabelCentre(const QRectF& rect);
  QRectF sizeLabelFrame(const QRectF& rect) const;
  QRectF bannerFrame() const;

  void setComposited(bool composited);
  bool composited() const { return composited_; }
  // Where the opaque marks are (outline, brackets, size label, banner); empty when none.
  QRegion marksRegion() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintOutline(QPainter& painter, const QRectF& rect) const;
  void paintSizeLabel(QPainter& painter, const QRectF& rect) const;
  void paintBanner(QPainter& painter) const;

  QPointer<FrameSelectModel> model_;
  bool composited_ = true;
};
