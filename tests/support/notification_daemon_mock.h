// python3-dbusmock's notification daemon on a private bus: what it was asked (its Notify calls)
// and the clicks and closings it signals, for the notifier's tests.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "support/private_bus.h"

class NotificationDaemonMock {
 public:
  struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
  };

  // `serviceDirectory`: activatable services of the bus (none: nothing can be started).
  explicit NotificationDaemonMock(const QString& serviceDirectory = {});
  ~NotificationDaemonMock();

  // Starts the template, with its JSON parameters when given; false when it did not take the name.
  bool start(const QString& parameters = {});
  QString address() const { return bus_.address(); }
  // A new connection of the test to the bus, under a name of its own.
  QDBusConnection connect(const QString& name) const;

  QList<NotifyCall> notifyCalls() const;
  void click(uint id) const;
  void close(uint id, uint reason) const;
  // Replaces one of the daemon's methods.
  bool replaceMethod(const QString& method, const QString& inSignature, const QString& outSignature,
                     const QString& code) const;

 private:
  QDBusMessage mockCall(const QString& method, const QVariantList& arguments) const;
  void emitSignal(const QString& name, const QString& signature, const QVariantList& arguments) const;

  PrivateBus bus_;
  QString controlName_;
  std::unique_ptr<QProcess> daemon_;
};
