// The send-to picker's full-screen drawing: the dimmed backdrop (over a still of the screen when
// nothing composites), the band labels, the numbered cards, the heading, the dwell ring of a hand
// confirmation and the hand's cursor. The static layers are painted once into a cached image; a
// move of the hover, the cursor or the ring repaints only the rectangles they left and entered.
// Clicks and mouse hover go back through `onPick` and `onHover`. Main thread only.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class CockpitPickerModel;
struct CockpitPickerEntry;

class CockpitPickerView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double backdropOpacity = 0.55;
  static constexpr double hoverScale = 1.03;

  explicit CockpitPickerView(CockpitPickerModel* model, QWidget* parent = nullptr);

  std::function<void(int)> onPick = [](int) {};
  std::function<void(std::optional<int>)> onHover = [](std::optional<int>) {};

  // The screen as it was just before the panel showed, drawn under the dimming where translucent
  // windows come out black; a null image draws none.
  void setStill(const QImage& still);
  // The model's entries, frames or title changed: the cached layers are painted again.
  void rebuild();

  // Where a drawn piece lies (tests and the repaint bookkeeping).
  QRectF headingRect() const;
  static QRectF cursorRect(QPointF at);
  static QRectF ringRect(const QRectF& card);
  static QRectF hoveredCardRect(const QRectF& card);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void modelChanged(bool hoverOnly);
  void paintStatic(QPainter& painter) const;
  void paintCard(QPainter& painter, const CockpitPickerEntry& entry, const QRectF& frame, bool hovered) const;
  void paintHeading(QPainter& painter) const;
  void paintRing(QPainter& painter, const QRectF& card) const;
  static void paintCursor(QPainter& painter, QPointF at);
  std::optional<int> cardAt(QPointF point) const;
  // The rectangles the live layers cover now (empty when a layer is not drawn).
  QRectF liveHoverRect() const;
  QRectF liveRingRect() const;
  QRectF liveCursorRect() const;

  CockpitPickerModel* model_;
  QImage still_;
  QPixmap cache_;
  bool cacheValid_ = false;
  std::optional<int> mouseCard_;
  QRectF drawnHover_, drawnRing_, drawnCursor_;
};
