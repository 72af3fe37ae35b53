#include "overlay/cockpit/cockpit_overlay_controller.h"

#include <QCoreApplication>

CockpitOverlayController::CockpitOverlayController(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { store_.terminateAll(); });
}
