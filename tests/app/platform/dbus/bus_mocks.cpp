#include "bus_mocks.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "support/test_env.h"

namespace busmocks {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

}  // namespace

bool useSessionBusAsSystemBus() {
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty()) return false;
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
  return true;
}

BusMocks::~BusMocks() {
  for (Mock& mock : mocks_) {
    mock.process->kill();
    mock.process->waitForFinished(3000);
  }
}

bool BusMocks::start(const QString& service, const QStringList& arguments) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start(kPython, QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
  if (!process->waitForStarted(5000)) return false;
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  const bool up = testenv::waitUntil([&] { return bus->isServiceRegistered(service).value(); }, testenv::kSlowWait);
  mocks_.push_back({service, std::move(process)});
  return up;
}

void BusMocks::stop(const QString& service) {
  for (auto it = mocks_.begin(); it != mocks_.end(); ++it) {
    if (it->service != service) continue;
    it->process->kill();
    it->process->waitForFinished(3000);
    mocks_.erase(it);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    testenv::waitUntil([&] { return !bus->isServiceRegistered(service).value(); });
    return;
  }
}

bool BusMocks::startLogind() {
  if (!start(QStringLiteral("org.freedesktop.login1"), {QStringLiteral("--system"), QStringLiteral("-t"), QStringLiteral("logind")}))
    return false;
  qputenv("XDG_SESSION_ID", "c1");
  const QDBusMessage added = call(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                  kMockInterface, QStringLiteral("AddSession"),
                                  {QStringLiteral("c1"), QStringLiteral("seat0"), 1000u, QStringLiteral("user"), true});
  return added.type() == QDBusMessage::ReplyMessage;
}

bool BusMocks::startUPower(bool onBattery) {
  return start(QStringLiteral("org.freedesktop.UPower"),
               {QStringLiteral("--system"), QStringLiteral("-t"), QStringLiteral("upower"), QStringLiteral("-p"),
                onBattery ? QStringLiteral("{\"OnBattery\": true}") : QStringLiteral("{\"OnBattery\": false}")});
}

bool BusMocks::startScreenSaver(const QString& inhibitCode) {
  const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
  screenSaverLog_ = QDir(testenv::home()).filePath(QStringLiteral("screensaver-calls.log"));
  if (!start(service, {QStringLiteral("-l"), screenSaverLog_, service, QStringLiteral("/org/freedesktop/ScreenSaver"), service}))
    return false;
  const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
  call(service, path, kMockInterface, QStringLiteral("AddMethod"),
       {service, QStringLiteral("Inhibit"), QStringLiteral("ss"), QStringLiteral("u"), inhibitCode});
  call(service, path, kMockInterface, QStringLiteral("AddMethod"),
       {service, QStringLiteral("UnInhibit"), QStringLiteral("u"), QString(), QString()});
  return true;
}

bool BusMocks::startPlainLogind(const QString& outSignature, const QString& code) {
  const QString service = QStringLiteral("org.freedesktop.login1");
  const QString path = QStringLiteral("/org/freedesktop/login1");
  const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
  if (!start(service, {QStringLiteral("--system"), service, path, manager})) return false;
  return call(service, path, kMockInterface, QStringLiteral("AddMethod"),
              {manager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), outSignature, code})
             .type() == QDBusMessage::ReplyMessage;
}

QDBusMessage BusMocks::call(const QString& service, const QString& path, const QString& interface,
                            const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

QList<QStringList> BusMocks::inhibitors() {
  const QDBusMessage reply = call(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                  QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
  QList<QStringList> list;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return list;
  const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
  argument.beginArray();
  while (!argument.atEnd()) {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
    argument.beginStructure();
    argument >> what >> who >> why >> mode >> uid >> pid;
    argument.endStructure();
    list << QStringList{what, who, why, mode};
  }
  argument.endArray();
  return list;
}

void BusMocks::emitSignal(const QString& service, const QString& path, const QString& interface,
                          const QString& name, const QString& signature, const QVariantList& arguments) {
  call(service, path, kMockInterface, QStringLiteral("EmitSignal"),
       {interface, name, signature, QVariant::fromValue(arguments)});
}

QStringList BusMocks::screenSaverCalls() const {
  QStringList calls;
  for (const QString& line : QString::fromUtf8(testenv::readFile(screenSaverLog_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    calls << line.section(QLatin1Char(' '), 1);
  return calls;
}

void BusTest::SetUp() {
  if (!useSessionBusAsSystemBus()) GTEST_SKIP() << "no private bus (run under dbus-run-session)";
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QSettings().clear();
}

}  // namespace busmocks
