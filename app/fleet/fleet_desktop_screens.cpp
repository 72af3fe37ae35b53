#include "fleet/fleet_desktop_screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "kit/desktop_coordinates.h"

namespace FleetDesktopScreens {

FleetScreens current() {
  FleetScreens screens;
  QScreen* primary = QGuiApplication::primaryScreen();
  QList<QScreen*> ordered = QGuiApplication::screens();
  if (primary && ordered.removeOne(primary)) ordered.prepend(primary);
  for (QScreen* screen : ordered)
    screens.screens.append({DesktopCoordinates::toBottomLeft(QRectF(screen->geometry())),
                            DesktopCoordinates::toBottomLeft(QRectF(screen->availableGeometry()))});
  return screens;
}

}  // namespace FleetDesktopScreens

FleetScreenWatch::FleetScreenWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
  auto* app = qGuiApp;
  if (!app) return;
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    follow(screen);
    changedOnce();
  });
  connect(app, &QGuiApplication::screenRemoved, this, &FleetScreenWatch::changedOnce);
  connect(app, &QGuiApplication::primaryScreenChanged, this, &FleetScreenWatch::changedOnce);
  for (QScreen* screen : QGuiApplication::screens()) follow(screen);
}

void FleetScreenWatch::follow(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &FleetScreenWatch::changedOnce);
  connect(screen, &QScreen::availableGeometryChanged, this, &FleetScreenWatch::changedOnce);
}

// Several notices of one change arrive in one turn: the call runs once, after them.
void FleetScreenWatch::changedOnce() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    if (changed_) changed_();
  });
}
