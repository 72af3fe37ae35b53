#include "support/net_namespace.h"

#include <QProcess>
#include <sched.h>
#include <unistd.h>

namespace netns {
namespace {

QString runIp(const QStringList& arguments) {
  QProcess ip;
  ip.setProcessChannelMode(QProcess::MergedChannels);
  ip.start(QStringLiteral("ip"), arguments);
  if (!ip.waitForFinished(30000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
    return QStringLiteral("`ip %1` failed: %2").arg(arguments.join(' '), QString::fromLocal8Bit(ip.readAll()).trimmed());
  return {};
}

}  // namespace

QString enter(const QStringList& peerAddresses) {
  if (::geteuid() != 0) return QStringLiteral("a network namespace for a threaded test process needs root");
  if (::unshare(CLONE_NEWNET) != 0) return QStringLiteral("unshare(CLONE_NEWNET) was refused");
  QList<QStringList> steps{
      {"link", "add", "eth7", "type", "veth", "peer", "name", "veth7"},
      {"addr", "add", QStringLiteral("%1/24").arg(QLatin1String(kAddress)), "dev", "eth7"},
  };
  for (const QString& address : peerAddresses) steps.append({"addr", "add", address + "/24", "dev", "veth7"});
  steps.append({"link", "set", "eth7", "up"});
  steps.append({"link", "set", "veth7", "up"});
  steps.append({"link", "set", "lo", "up"});
  for (const QStringList& step : steps) {
    const QString failed = runIp(step);
    if (!failed.isEmpty()) return failed;
  }
  return {};
}

}  // namespace netns
