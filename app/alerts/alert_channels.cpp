#include "alerts/alert_channels.h"

#include "kit/paths.h"

QString AlertChannels::systemSessionsDir() {
  const QString folder = Paths::stateFile(QStringLiteral("system-sessions"));
  Paths::ensureStateDirectory();
  Paths::makePrivateDirectory(folder);
  return folder;
}
