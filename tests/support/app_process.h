// The real app started on a test desktop as a person's would run: the desktop's environment, the
// test's home as HOME, and without the switch that marks an in-process test host. It is stopped,
// politely first, when the test stops it or when it goes away.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace overlaytest {

class DesktopSession;

class AppProcess {
 public:
  AppProcess() = default;
  ~AppProcess() { stop(); }
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // Starts `ambrel` with `extra` over the desktop's environment and `pathFirst`, when given, ahead
  // of PATH (a folder of fake programs); false when it did not start within 30 s.
  bool start(const DesktopSession& desktop, const QProcessEnvironment& extra = {}, const QString& pathFirst = {});
  // Asks it to end, then kills it when it does not within 10 s.
  void stop();

  QProcess* operator->() const { return process_.get(); }

 private:
  std::unique_ptr<QProcess> process_;
};

}  // namespace overlaytest
