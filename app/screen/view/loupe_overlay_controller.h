// The full-screen magnifier's panel: click-through, never focused, the size of the overlay screen,
// shown while the glass is open or a fist hold runs, and hidden (kept for reuse) otherwise.
// Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPointF>

#include "screen/global_loupe_model.h"

class LoupeOverlayView;
class QWidget;

class LoupeOverlayController : public QObject {
  Q_OBJECT
 public:
  explicit LoupeOverlayController(QObject* parent = nullptr);
  ~LoupeOverlayController() override;

  GlobalLoupeModel& model() { return model_; }
  bool isVisible() const { return shown_; }
  QWidget* panel() const;
  LoupeOverlayView* view() const;

  void show(const QImage& image, double scale, LoupeStyle style);
  void update(QPointF center);
  void setHold(double progress, QPointF at);
  void hide();

 private:
  void updateVisibility();
  void applyMask();

  GlobalLoupeModel model_;
  QPointer<QWidget> panel_;
  QPointer<LoupeOverlayView> view_;
  bool shown_ = false;
};
