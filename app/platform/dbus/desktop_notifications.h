// The desktop's notification server (org.freedesktop.Notifications) over D-Bus. Every call is
// asynchronous and answers through its callback on the main thread, also when there is no bus.
// The server's ActionInvoked and NotificationClosed signals are heard only from the current owner
// of the name: the same signals sent by any other connection are ignored.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dbus/session_bus.h"

class QDBusServiceWatcher;

class DesktopNotifications : public QObject {
  Q_OBJECT
 public:
  // NotificationClosed reasons of the protocol.
  enum class CloseReason : uint { expired = 1, dismissed = 2, closedByCall = 3, undefined = 4 };

  struct Request {
    QString appName;
    QString summary;
    QString body;
    QStringList actions;  // key and label, alternating
    QVariantMap hints;
    int expireTimeout = -1;  // -1: the server's default
  };

  struct ServerInformation {
    QString name;
    QString vendor;
    QString version;
    QString specVersion;
  };

  explicit DesktopNotifications(const QDBusConnection& bus = SessionBus::connection(), QObject* parent = nullptr);
  ~DesktopNotifications() override;

  bool isConnected() const { return bus_.isConnected(); }

  // Posts a notification; `done` gets the server's id, or nothing on an error reply or without a bus.
  void notify(const Request& request, std::function<void(std::optional<uint> id)> done);
  // The server's capabilities, asked once per owner of the name; empty when it cannot be asked
  // (an empty answer after an error is not kept).
  void capabilities(std::function<void(const QStringList&)> done);
  void serverInformation(std::function<void(std::optional<ServerInformation>)> done);
  // Whether the name has an owner now or can be started by the bus.
  void available(std::function<void(bool)> done);

 Q_SIGNALS:
  void actionInvoked(uint id, const QString& actionKey);
  void notificationClosed(uint id, uint reason);
  // Another process took the name (or it went away): ids given by the previous owner mean nothing
  // any more.
  void ownerChanged();

 private Q_SLOTS:
  void onActionInvoked(uint id, const QString& actionKey);
  void onNotificationClosed(uint id, uint reason);

 private:
  // Runs `callback` from the event loop, so that every answer comes the same way.
  void later(std::function<void()> callback);
  void askCapabilities();
  void finishCapabilities(const QStringList& capabilities, bool keep);

  QDBusConnection bus_;
  QDBusServiceWatcher* ownerWatcher_ = nullptr;
  std::optional<QStringList> capabilities_;
  std::vector<std::function<void(const QStringList&)>> capabilityWaiters_;
  // Bumped on every change of owner, so that an answer of the previous owner is not kept.
  quint64 ownerGeneration_ = 0;
};
