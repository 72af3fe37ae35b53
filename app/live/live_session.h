// One running agent process as its own session file describes it, and an agent socket whose
// session file does not exist yet.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

struct LiveSession {
  enum class Kind { interactive, bg, daemon, daemonWorker, unknown };
  enum class Status { busy, shell, idle, waiting };
  enum class Tempo { active, idle, blocked };

  qint32 pid = 0;
  QString sessionId;
  QString cwd;
  QDateTime startedAt;
  std::optional<QString> name;
  std::optional<QString> nameSource;
  Kind kind = Kind::unknown;
  std::optional<Status> status;
  std::optional<Tempo> tempo;
  std::optional<QString> state;
  std::optional<QString> detail;
  std::optional<QString> needs;
  std::optional<QString> waitingFor;
  std::optional<QString> version;
  std::optional<QString> entrypoint;
  std::optional<QString> messagingSocketPath;
  std::optional<QDateTime> updatedAt;
  std::optional<QDateTime> statusUpdatedAt;

  // A socket path is recorded and a file exists there.
  bool isAddressable() const;
  // How many times isAddressable looked at the disk in this process (measures and benchmarks).
  static quint64 addressChecks();
  // The agent works on a turn: its tempo is active, or its status busy whatever its tempo.
  bool isWorking() const;

  // Exact, case-sensitive raw values; nothing for any other text.
  static std::optional<Kind> kindFromRaw(const QString& raw);
  static std::optional<Status> statusFromRaw(const QString& raw);
  static std::optional<Tempo> tempoFromRaw(const QString& raw);
  static QString rawValue(Kind kind);
  static QString rawValue(Status status);
  static QString rawValue(Tempo tempo);

  bool operator==(const LiveSession&) const = default;
};

struct PendingSession {
  qint32 pid = 0;
  QString socketPath;
  bool operator==(const PendingSession&) const = default;
};

// By session id; of two entries with one id the strictly later start wins, else the first met.
QHash<QString, LiveSession> indexedBySessionId(const QList<LiveSession>& sessions);
// The same choice without copies: each id points at its entry in `sessions`, which must outlive it.
QHash<QString, const LiveSession*> entriesBySessionId(const QList<LiveSession>& sessions);
