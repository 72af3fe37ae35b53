// A program run by a test under a pseudo-terminal of the test's own, as a user's terminal would
// run it: the test types into it, reads its screen, resizes it and waits for its end.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PtySession {
 public:
  // Runs `argv` in `folder` with the test's environment and `env` on top (an empty optional
  // unsets), on a new terminal of 24 rows by 80 columns.
  PtySession(const std::vector<std::string>& argv, const std::string& folder,
             const std::map<std::string, std::optional<std::string>>& env);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  void type(const std::string& bytes);
  void resize(unsigned short rows, unsigned short columns);
  // Everything the program has shown so far.
  std::string screen() const;
  // Waits until the screen holds `text`.
  bool waitForScreen(const std::string& text, int timeoutMs = 20000) const;
  // The exit status (code, or 128 + signal); -1 when it did not end in time.
  int waitForExit(int timeoutMs = 20000);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  mutable std::mutex lock_;
  std::string screen_;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  int status_ = -1;
};
