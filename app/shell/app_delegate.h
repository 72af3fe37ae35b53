// The preparation of the process before the application's first window: one running copy per
// user, the open-file limit, the sweep of card processes an earlier run left behind, and the
// application icon. Runs before the composition root exists, so that a second copy never touches
// the first copy's sockets.
#pragma once

#include <memory>

#include "shell/single_instance.h"

class AppDelegate {
 public:
  enum class Outcome { proceed, alreadyRunning };

  AppDelegate();
  ~AppDelegate();

  // Under the test host nothing runs. `message` is what a running copy is sent.
  Outcome applicationWillFinishLaunching(SingleInstance::Message message);
  // Null under the test host.
  SingleInstance* singleInstance() const { return instance_.get(); }

 private:
  std::unique_ptr<SingleInstance> instance_;
};
