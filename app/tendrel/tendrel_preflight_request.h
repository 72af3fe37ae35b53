// A supervised launch waiting for its preflight sheet: the folder the card will start in and the
// configuration proposed for it. Its identity is the folder.
#pragma once

#include <QString>

#include "tendrel/ambrel_config.h"

struct TendrelPreflightRequest {
  QString cwd;
  AmbrelConfig config;

  const QString& id() const { return cwd; }
  bool operator==(const TendrelPreflightRequest&) const = default;
};
