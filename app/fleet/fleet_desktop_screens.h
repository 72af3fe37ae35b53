// The application's screens as the fleet monitor reads them: each screen's geometry and available
// geometry turned into bottom-left numbers, the primary screen first; and a watch that folds the
// screen list's and each screen's geometry changes of one event-loop turn into one call. Main
// thread only.
#pragma once

#include <QObject>
#include <functional>

#include "fleet/fleet_screens.h"

namespace FleetDesktopScreens {

FleetScreens current();

}  // namespace FleetDesktopScreens

class FleetScreenWatch : public QObject {
  Q_OBJECT
 public:
  explicit FleetScreenWatch(std::function<void()> changed, QObject* parent = nullptr);

 private:
  void follow(class QScreen* screen);
  void changedOnce();

  std::function<void()> changed_;
  bool pending_ = false;
};
