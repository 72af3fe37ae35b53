// The record of the cards' child processes, ~/.ambrel/spawned.json, and the launch-time sweep that
// ends, with their whole process trees, the recorded processes that outlived the app instance that
// started them.
//
// The file is one compact JSON array, one object per running card process, oldest first:
//   {"pid": 4242, "inicio": 1765000000.25, "exe": "/usr/bin/bash", "nome": "api",
//    "dono": 4100, "donoInicio": 1764999000.5}
// `inicio` is the process's start time in seconds since 1970 (boot time plus the start tick), and
// `dono` / `donoInicio` identify the app instance that recorded it. A child whose start time still
// matches while its recording instance is gone is an orphan: on this platform it has been handed to
// a subreaper (systemd --user) rather than to pid 1, so the parent pid cannot tell.
//
// Every operation reads the file afresh and writes it whole; one mutex serialises them within the
// process. None reports an error: an unreadable file counts as empty, a write failure is ignored.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ChildProcessLedger {

struct Entrada {
  qint32 pid = 0;
  double inicio = 0;
  QString exe;
  QString nome;
  qint32 dono = 0;
  double donoInicio = 0;
  bool operator==(const Entrada&) const = default;
};

struct Resultado {
  int encerrados = 0;   // orphans that were signalled
  int descartados = 0;  // entries that were not orphans
  bool operator==(const Resultado&) const = default;
};

struct ProcessInfo {
  double inicio = 0;
  qint32 ppid = 0;
};

// Records a started child (nothing when the process cannot be queried any more).
void registrar(qint32 pid, const QString& exe, const QString& nome);
// Removes a child the app is about to end; the file is rewritten only when something was removed.
void esquecer(qint32 pid);
// The launch-time sweep: SIGTERM to each orphan's tree, 0.5 s, then SIGKILL; rewrites the file
// with the entries whose recording instance is still alive.
Resultado varrerOrfaos();

// The process tree below `de`: children before their parents (siblings in pid order), `de` last.
QList<qint32> descendentes(qint32 de);
// Start time and parent of a running (or not yet reaped) process, from /proc.
std::optional<ProcessInfo> info(qint32 pid);

// The ledger's location: the override when set, else ~/.ambrel/spawned.json (folder created).
QString file();
std::optional<QString> fileOverride();
void setFileOverride(const std::optional<QString>& path);

}  // namespace ChildProcessLedger
