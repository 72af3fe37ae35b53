// What the sleep guard holds and releases: a claim on the system's sleep assertion. The guard sees
// its assertion only through this.
#pragma once

class SleepAssertionHolding {
 public:
  virtual ~SleepAssertionHolding() = default;

  virtual bool isHeld() const = 0;
  virtual void hold() = 0;
  virtual void release() = 0;
};
