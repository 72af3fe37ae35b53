// Whether the machine runs on mains power, and a callback after that changed.
#pragma once

#include <functional>

class PowerSourceReading {
 public:
  virtual ~PowerSourceReading() = default;

  virtual bool isOnAC() const = 0;
  virtual void start() = 0;
  virtual void stop() = 0;

  // Called after `isOnAC` changed (only while watching).
  std::function<void()> onChange = [] {};
};
