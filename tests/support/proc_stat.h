// What /proc says of another process, for tests that wait on its state: its stat fields, whether
// it has ended, the program in the foreground of its terminal, and the files it has mapped.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace proctest {

// The fields of /proc/<pid>/stat after the program's name: state, parent, group, session,
// terminal, the terminal's foreground group, and so on. Empty when the process is gone. The name
// in parentheses may hold spaces; the fields after its closing one are plain words.
inline QList<QByteArray> statFields(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0) return {};
  return line.mid(nameEnd + 2).split(' ');
}

// Gone, or a zombie nobody has reaped yet.
inline bool ended(qint64 pid) {
  const QList<QByteArray> fields = statFields(pid);
  return fields.isEmpty() || fields.first() == "Z";
}

// The name of the program in the foreground of the terminal the process `pid` runs in (its
// process group's leader), empty when it cannot be read. A shell restores the terminal's modes
// before it hands the terminal to the command it starts, so a command named here already reads
// with the line discipline the command will see.
inline QString foregroundProgram(qint64 pid) {
  const QList<QByteArray> fields = statFields(pid);
  if (fields.size() < 6) return {};
  bool ok = false;
  const int group = fields.at(5).toInt(&ok);
  if (!ok || group <= 0) return {};
  QFile comm(QStringLiteral("/proc/%1/comm").arg(group));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(comm.readAll()).trimmed();
}

// Whether the process `pid` (or this one, for 0) has a file mapped whose name holds `name`, as
// "libQt6WebEngineCore" for the loaded library.
inline bool hasMapped(qint64 pid, const QByteArray& name) {
  QFile maps(pid ? QStringLiteral("/proc/%1/maps").arg(pid) : QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  // Each line ends with the mapped file's path, when it maps one.
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.contains('/') && line.mid(line.lastIndexOf('/') + 1).contains(name)) return true;
  return false;
}

// The resident set of the process in KiB (VmRSS of /proc/<pid>/status); -1 when unreadable.
inline qint64 residentKiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

}  // namespace proctest
