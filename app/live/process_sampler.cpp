#include "live/process_sampler.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace {

QByteArray readPidFile(qint32 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return file.read(4096);
}

}  // namespace

std::optional<ProcessSampler::Reading> ProcessSampler::read(qint32 pid) {
  if (pid <= 0) return std::nullopt;
  const QByteArray stat = readPidFile(pid, "stat");
  const QByteArray statm = readPidFile(pid, "statm");
  // The command name may hold spaces and parentheses: fields start after the last ')'.
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0 || statm.isEmpty()) return std::nullopt;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  const QList<QByteArray> memory = statm.trimmed().split(' ');
  // fields[0] is the state (field 3 of the file): utime and stime are fields 14 and 15.
  if (fields.size() < 13 || memory.size() < 2) return std::nullopt;
  bool okUser = false, okSystem = false, okResident = false;
  const quint64 ticks = fields[11].toULongLong(&okUser) + fields[12].toULongLong(&okSystem);
  const quint64 pages = memory[1].toULongLong(&okResident);
  if (!okUser || !okSystem || !okResident) return std::nullopt;
  static const quint64 ticksPerSecond = static_cast<quint64>(::sysconf(_SC_CLK_TCK));
  static const quint64 pageSize = static_cast<quint64>(::sysconf(_SC_PAGESIZE));
  return Reading{ticks * (1'000'000'000ULL / ticksPerSecond), pages * pageSize};
}

std::optional<ProcessSample> ProcessSampler::sample(qint32 pid, const QDateTime& now) {
  const auto reading = read(pid);
  if (!reading) {
    previous_.remove(pid);
    return std::nullopt;
  }
  double fraction = 0;
  const auto it = previous_.constFind(pid);
  if (it != previous_.constEnd() && now > it->at) {
    const double seconds = static_cast<double>(it->at.msecsTo(now)) / 1000.0;
    if (reading->cpuNanos >= it->cpuNanos)
      fraction = static_cast<double>(reading->cpuNanos - it->cpuNanos) / (seconds * 1e9);
  }
  previous_.insert(pid, {reading->cpuNanos, now});
  return ProcessSample{reading->residentBytes, fraction};
}
