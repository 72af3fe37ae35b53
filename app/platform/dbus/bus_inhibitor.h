// The common half of the D-Bus inhibitors: one asynchronous request at a time, refused at once when
// the bus is missing, a late grant undone on arrival when it was released meanwhile, and the
// service's appearance on the bus reported so that a refused request can be asked again.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <cstdint>

#include "platform/dbus/sleep_assertion.h"

class QDBusServiceWatcher;

class BusInhibitor : public QObject, public SleepAssertion {
  Q_OBJECT
 public:
  BusInhibitor(const QDBusConnection& bus, const QString& service, QObject* parent = nullptr);
  ~BusInhibitor() override;

  void acquire() override;
  void release() override;

  bool isHeld() const { return held_; }
  bool isRequesting() const { return requesting_; }
  // Requests sent and not answered yet, abandoned ones included.
  int requestsInFlight() const { return inFlight_; }

 protected:
  const QDBusConnection& bus() const { return bus_; }
  // The request to send.
  virtual QDBusMessage inhibitCall() const = 0;
  // Keeps what a successful reply grants; false when the reply carries nothing usable.
  virtual bool adopt(const QDBusMessage& reply) = 0;
  // Gives back what a reply granted after its request was abandoned.
  virtual void undo(const QDBusMessage& reply) = 0;
  // Gives back what `adopt` kept.
  virtual void drop() = 0;
  // Whether the connection can carry what the request needs.
  virtual bool busCanCarry() const { return true; }

 private:
  void answered(std::uint64_t request, const QDBusMessage& reply);
  void refuse(const QString& error);

  QDBusConnection bus_;
  QDBusServiceWatcher* serviceWatcher_ = nullptr;
  std::uint64_t request_ = 0;  // the request in force; an answer to another is stale
  bool requesting_ = false;
  bool held_ = false;
  int inFlight_ = 0;
};
