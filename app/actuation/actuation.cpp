#include "actuation/actuation.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/input/actuation_layer.h"

namespace {

ActuationLayer* gActuationLayer = nullptr;

QScreen* screenHoldingLogical(const QPointF& point) {
  for (QScreen* screen : QGuiApplication::screens())
    if (QRectF(screen->geometry()).contains(point)) return screen;
  return QGuiApplication::primaryScreen();
}

}  // namespace

namespace Actuation {

void setLayer(ActuationLayer* layer) { gActuationLayer = layer; }
ActuationLayer* layer() { return gActuationLayer; }

QPoint rootPixel(const QPointF& logical) {
  QScreen* screen = screenHoldingLogical(logical);
  if (!screen) return logical.toPoint();
  const QPointF origin = screen->geometry().topLeft();
  const QPointF pixel = origin + (logical - origin) * screen->devicePixelRatio();
  return QPoint(static_cast<int>(std::lround(pixel.x())), static_cast<int>(std::lround(pixel.y())));
}

QPointF logicalPoint(const QPoint& rootPixel) {
  // Screen origins are the same in both spaces; the ratio applies within the screen.
  for (QScreen* screen : QGuiApplication::screens()) {
    const QPointF origin = screen->geometry().topLeft();
    const QPointF logical = origin + (QPointF(rootPixel) - origin) / screen->devicePixelRatio();
    if (QRectF(screen->geometry()).contains(logical)) return logical;
  }
  return QPointF(rootPixel);
}

bool isTrusted() { return gActuationLayer && gActuationLayer->inputTrusted(); }

void leftClick(const QPointF& at) {
  if (gActuationLayer) gActuationLayer->leftClick(rootPixel(at));
}

void warp(const QPointF& at) {
  if (gActuationLayer) gActuationLayer->warpPointer(rootPixel(at));
}

void appSwitch(bool previous) {
  if (gActuationLayer) gActuationLayer->postAppSwitch(previous);
}

}  // namespace Actuation
