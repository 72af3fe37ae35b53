#include "support/private_bus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <csignal>

#include "support/test_env.h"

PrivateBus::PrivateBus(const QString& serviceDirectory) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
    failure_ = QStringLiteral("dbus-daemon is not installed");
    return;
  }
  const QString folder = testenv::home() + QStringLiteral("/.run/bus-") + QUuid::createUuid().toString(QUuid::Id128);
  QDir().mkpath(folder);
  QFile config(folder + QStringLiteral("/bus.conf"));
  if (!config.open(QIODevice::WriteOnly)) {
    failure_ = QStringLiteral("cannot write the bus configuration");
    return;
  }
  QByteArray services;
  if (!serviceDirectory.isEmpty()) services = "<servicedir>" + serviceDirectory.toUtf8() + "</servicedir>";
  config.write("<busconfig><type>session</type><listen>unix:path=" + folder.toUtf8() + "/socket</listen>" + services +
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
  config.close();
  daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(5000) ||
      !testenv::waitUntil([&] { return daemon_.canReadLine(); }, std::chrono::seconds(10))) {
    failure_ = QStringLiteral("the private bus did not start");
    return;
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() { stop(); }

void PrivateBus::pause() {
  if (daemon_.state() != QProcess::NotRunning) ::kill(pid_t(daemon_.processId()), SIGSTOP);
}

void PrivateBus::resume() {
  if (daemon_.state() != QProcess::NotRunning) ::kill(pid_t(daemon_.processId()), SIGCONT);
}

void PrivateBus::stop() {
  if (daemon_.state() == QProcess::NotRunning) return;
  resume();
  daemon_.kill();
  daemon_.waitForFinished(5000);
}
