// The gesture HUD's card: the mirrored camera picture with the target rectangle over it (or the
// slashed camera while the camera is off), a status card with one line saying what to do or what
// is happening and the bar that fills while a gesture is held, the close button and, on demand,
// the resize grip. Every length is a base length in points times the HUD scale s; the panel is
// 256·s × 277·s with the 220·s × 241·s card 18·s in from its top-left corner. It repaints from the
// hand engine's, the hold tracker's and the scale's signals. Main thread only.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "gestures/gesture_hud_status.h"

class CameraPreviewView;
class GestureController;
class GestureHUDGrip;
class GestureTargetOverlay;
class HandEngine;
class HUDScale;
class QPushButton;

class GestureHUDView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double cardWidth = 220, cardHeight = 241, margin = 18;
  static constexpr double panelWidth = cardWidth + 2 * margin, panelHeight = cardHeight + 2 * margin;

  GestureHUDView(HandEngine* hands, GestureController* gestures, bool hasPending, bool hookConnected, HUDScale* scale,
                 QWidget* parent = nullptr);

  std::function<void()> onClose = [] {};
  std::function<void(bool)> onTargetEditingStateChanged = [](bool) {};
  std::function<void(double)> onResize = [](double) {};
  std::function<void()> onResizeEnded = [] {};
  std::function<void()> onResizeStarted = [] {};

  // Geometry at scale s, in the panel's points (y down).
  static QRectF cardRect(double s);
  static QRectF cameraRect(double s);
  static QRectF statusRect(double s);
  static QRectF closeRect(double s);
  static QRectF gripRect(double s);
  // Whether a click at this point (panel points, y down) toggles the grip: on the card, off the
  // camera picture and off the grip.
  static bool gripToggleZoneContains(QPointF point, double s);
  // The scale a grip drag from `from` (at scale `s0`) to `to` asks for: the mean of what the
  // width and the height ask for; right and down enlarge.
  static double gripScale(QPointF from, double s0, QPointF to);

  const GestureHUDStatus& status() const { return status_; }
  GestureTargetOverlay* targetOverlay() const { return overlay_; }
  CameraPreviewView* preview() const { return preview_; }
  GestureHUDGrip* grip() const { return grip_; }
  QPushButton* closeButton() const { return close_; }
  // Leaves target editing, reporting it (the camera stopped or the HUD hides).
  void endTargetEditing();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The card's layers that change only with the scale and the theme: the shadow, the card, the
  // camera area's gradient and the status card's frame, painted once into a pixmap.
  struct Backdrop {
    QPixmap picture;
    double scale = 0;
    qreal pixelRatio = 0;
    QList<QRgb> colors;
  };
  void paintBackdrop(QPainter& painter, double s);
  void refresh();
  void relayout();
  GestureHUDStatus::Inputs inputs() const;

  QPointer<HandEngine> hands_;
  QPointer<GestureController> gestures_;
  bool hasPending_;
  bool hookConnected_;
  HUDScale* scale_;
  CameraPreviewView* preview_;
  GestureTargetOverlay* overlay_;
  GestureHUDGrip* grip_;
  QPushButton* close_;
  GestureHUDStatus status_;
  bool cameraShown_ = false;
  Backdrop backdrop_;
  double holdProgress_ = 0;
  std::optional<std::pair<QPointF, double>> resizeAnchor_;
};
