// Owner of the app's one cockpit store. It gives the store its folder chooser and, when the
// application is about to quit, ends every card's process (the menu's Quit does the same first;
// the store acts only once). The cockpit window and its views come with the cockpit itself.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "sessions/store/cockpit_store.h"

class CockpitOverlayController : public QObject {
  Q_OBJECT
 public:
  explicit CockpitOverlayController(QObject* parent = nullptr);

  CockpitStore& store() { return store_; }

  // A modal chooser of one folder, `prompt` on its accept button; none when cancelled.
  static std::optional<QString> chooseFolder(const QString& prompt);

 private:
  CockpitStore store_;
};
