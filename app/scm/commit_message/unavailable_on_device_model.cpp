#include "scm/commit_message/unavailable_on_device_model.h"

#include "kit/localization_manager.h"

OnDeviceModel::Answer UnavailableOnDeviceModel::respond(const QString&, const QString&) {
  return Answer{std::nullopt, localized(QStringLiteral("Source Control AI Apple Unavailable"))};
}

OnDeviceModel& OnDeviceModel::system() {
  static UnavailableOnDeviceModel model;
  return model;
}
