#include "support/notification_daemon_mock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QUuid>

#include "support/test_env.h"

namespace {

const QString kDaemonService = QStringLiteral("org.freedesktop.Notifications");
const QString kDaemonPath = QStringLiteral("/org/freedesktop/Notifications");

QVariant plain(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusVariant>()) return value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

NotificationDaemonMock::NotificationDaemonMock(const QString& serviceDirectory)
    : bus_(serviceDirectory), controlName_(QStringLiteral("mock-control-") + QUuid::createUuid().toString(QUuid::Id128)) {}

NotificationDaemonMock::~NotificationDaemonMock() {
  if (daemon_) {
    daemon_->kill();
    daemon_->waitForFinished(3000);
  }
  QDBusConnection::disconnectFromBus(controlName_);
}

QDBusConnection NotificationDaemonMock::connect(const QString& name) const {
  return QDBusConnection::connectToBus(bus_.address(), name);
}

bool NotificationDaemonMock::start(const QString& parameters) {
  if (bus_.address().isEmpty()) return false;
  daemon_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
  daemon_->setProcessEnvironment(environment);
  daemon_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_->setStandardOutputFile(QProcess::nullDevice());
  QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                        QStringLiteral("notification_daemon")};
  if (!parameters.isEmpty()) arguments << QStringLiteral("-p") << parameters;
  daemon_->start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!daemon_->waitForStarted(5000)) return false;
  QDBusConnection control = connect(controlName_);
  return testenv::waitUntil([&] { return control.interface()->isServiceRegistered(kDaemonService).value(); },
                            testenv::kSlowWait);
}

QDBusMessage NotificationDaemonMock::mockCall(const QString& method, const QVariantList& arguments) const {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kDaemonService, kDaemonPath, QStringLiteral("org.freedesktop.DBus.Mock"), method);
  message.setArguments(arguments);
  return connect(controlName_).call(message, QDBus::Block, 10000);
}

QList<NotificationDaemonMock::NotifyCall> NotificationDaemonMock::notifyCalls() const {
  QList<NotifyCall> calls;
  const QDBusMessage reply = mockCall(QStringLiteral("GetMethodCalls"), {QStringLiteral("Notify")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return calls;
  const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    quint64 stamp = 0;
    QVariantList args;
    list.beginStructure();
    list >> stamp >> args;
    list.endStructure();
    if (args.size() != 8) continue;
    NotifyCall call;
    call.appName = plain(args[0]).toString();
    call.replacesId = plain(args[1]).toUInt();
    call.icon = plain(args[2]).toString();
    call.summary = plain(args[3]).toString();
    call.body = plain(args[4]).toString();
    const QVariant actions = plain(args[5]);
    if (actions.metaType() == QMetaType::fromType<QDBusArgument>())
      actions.value<QDBusArgument>() >> call.actions;
    else
      call.actions = actions.toStringList();
    const QVariant hints = plain(args[6]);
    if (hints.metaType() == QMetaType::fromType<QDBusArgument>()) {
      const QDBusArgument map = hints.value<QDBusArgument>();
      map >> call.hints;
    } else {
      call.hints = hints.toMap();
    }
    for (auto it = call.hints.begin(); it != call.hints.end(); ++it) *it = plain(*it);
    call.timeout = plain(args[7]).toInt();
    calls << call;
  }
  list.endArray();
  return calls;
}

void NotificationDaemonMock::emitSignal(const QString& name, const QString& signature, const QVariantList& arguments) const {
  mockCall(QStringLiteral("EmitSignal"), {kDaemonService, name, signature, QVariant::fromValue(arguments)});
}

void NotificationDaemonMock::click(uint id) const {
  emitSignal(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, QStringLiteral("default")});
}

void NotificationDaemonMock::close(uint id, uint reason) const {
  emitSignal(QStringLiteral("NotificationClosed"), QStringLiteral("uu"), {id, reason});
}

bool NotificationDaemonMock::replaceMethod(const QString& method, const QString& inSignature,
                                           const QString& outSignature, const QString& code) const {
  return mockCall(QStringLiteral("AddMethod"), {kDaemonService, method, inSignature, outSignature, code}).type() ==
         QDBusMessage::ReplyMessage;
}
