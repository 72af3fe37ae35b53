// logind's inhibitor lock against idle and sleep ("idle:sleep", "Ambrel", <why>, "block") on the system bus. The
// lock lasts as long as the descriptor logind hands back is open: it is kept close-on-exec, so no
// child process can keep the machine awake, and closing it releases the lock.
#pragma once

#include "platform/dbus/bus_inhibitor.h"

class LogindInhibitor : public BusInhibitor {
  Q_OBJECT
 public:
  explicit LogindInhibitor(const QString& why, const QDBusConnection& bus = QDBusConnection::systemBus(),
                           QObject* parent = nullptr);
  ~LogindInhibitor() override;

  // The descriptor held, or -1.
  int descriptor() const { return fd_; }

 protected:
  QDBusMessage inhibitCall() const override;
  bool adopt(const QDBusMessage& reply) override;
  void undo(const QDBusMessage& reply) override;
  void drop() override;
  bool busCanCarry() const override;

 private:
  QString why_;
  int fd_ = -1;
};
