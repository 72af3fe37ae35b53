// The on-device model of a build that has none: unavailable, and answers every request with an
// error.
#pragma once

#include "scm/commit_message/on_device_model.h"

class UnavailableOnDeviceModel : public OnDeviceModel {
 public:
  Availability availability() const override { return Availability::unavailable; }
  Answer respond(const QString& instructions, const QString& prompt) override;
};
