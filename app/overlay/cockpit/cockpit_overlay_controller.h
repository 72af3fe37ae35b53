// Owner of the app's one cockpit store. When the application is about to quit it ends every
// card's process (the menu's Quit does the same first; the store acts only once). The cockpit
// window and its views come with the cockpit itself. Main thread only.
#pragma once

#include <QObject>

#include "sessions/store/cockpit_store.h"

class CockpitOverlayController : public QObject {
  Q_OBJECT
 public:
  explicit CockpitOverlayController(QObject* parent = nullptr);

  CockpitStore& store() { return store_; }

 private:
  CockpitStore store_;
};
