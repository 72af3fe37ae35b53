// The device owner's authentication before secrets are shown or written in the clear: whether it
// can run now, and one attempt with a reason text that completes once, on the main thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class DeviceOwnerAuth {
 public:
  struct Availability {
    bool canRun = false;
    std::optional<QString> error;  // why not, when the layer knows
  };
  using Completion = std::function<void(bool success, const std::optional<QString>& error)>;

  virtual ~DeviceOwnerAuth() = default;
  virtual Availability availability() = 0;
  // Calls `done` exactly once, later, on the main thread.
  virtual void authenticate(const QString& reason, Completion done) = 0;
};
