// A language model that runs on this machine, as the commit-message generator uses one: whether
// it can be used and why not, and one prompt answered under fixed instructions in a session of
// its own. This build ships none: `system()` is a model that reports itself unavailable, and a
// local model slots in behind the same operations.
#pragma once

#include <QString>
#include <optional>

class OnDeviceModel {
 public:
  enum class Availability { available, notEnabled, notReady, unavailable };

  // One request's answer: the text, or the error's description.
  struct Answer {
    std::optional<QString> content;
    QString errorDescription;
  };

  virtual ~OnDeviceModel() = default;
  virtual Availability availability() const = 0;
  // A new session with `instructions` answers `prompt` once. Blocking: call it off the main thread.
  virtual Answer respond(const QString& instructions, const QString& prompt) = 0;

  // The model of this build.
  static OnDeviceModel& system();
};
