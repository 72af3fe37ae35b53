// A private dbus-daemon for one test: it starts no service of the machine (only those whose
// .service files lie in the folder given, if any), so nothing but what the test runs answers on
// it. Ended when this goes away.
#pragma once

#include <QProcess>
#include <QString>

class PrivateBus {
 public:
  // `serviceDirectory`: a folder of activatable .service files, or none.
  explicit PrivateBus(const QString& serviceDirectory = {});
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start.
  QString address() const { return address_; }
  // Why it did not start.
  QString failure() const { return failure_; }
  // Stops the daemon's process and lets it go on again: a bus that answers late.
  void pause();
  void resume();
  void stop();

 private:
  QProcess daemon_;
  QString address_;
  QString failure_;
};
