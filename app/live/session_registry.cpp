#include "live/session_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <csignal>

#include "kit/bounded_file.h"
#include "kit/process/child_process_ledger.h"
#include "kit/json_fields.h"
#include "kit/paths.h"

namespace {

bool processExists(qint32 pid) { return pid > 1 && ::kill(pid, 0) == 0; }

// A pid of 1 or less would make a signal reach init or a whole process group.
bool usablePid(qint32 pid) { return pid > 1; }

// The pid of a socket named "<pid>.sock": plain decimal digits only, no sign or spaces.
std::optional<qint32> socketPid(const QString& stem) {
  if (stem.isEmpty()) return std::nullopt;
  for (const QChar c : stem)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qint32 pid = stem.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<LiveSession> SessionRegistry::parse(const QString& path) {
  // The agent's own file: never blocks on a FIFO, never reads past a sane size.
  const std::optional<QByteArray> bytes = BoundedFile::read(path, BoundedFile::kStoreFileLimit);
  if (!bytes) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();

  const auto pid = JsonFields::intPart(object, "pid");
  const auto sessionId = JsonFields::string(object, "sessionId");
  const auto startedAt = JsonFields::millisDate(object, "startedAt");
  if (!pid || !usablePid(*pid) || !sessionId || !startedAt) return std::nullopt;

  LiveSession session;
  session.pid = *pid;
  session.sessionId = *sessionId;
  session.startedAt = *startedAt;
  session.cwd = JsonFields::string(object, "cwd").value_or(QString());
  session.name = JsonFields::nonEmptyString(object, "name");
  session.nameSource = JsonFields::nonEmptyString(object, "nameSource");
  const QString kind = JsonFields::string(object, "kind").value_or(QString());
  session.kind = LiveSession::kindFromRaw(kind).value_or(LiveSession::Kind::unknown);
  if (const auto status = JsonFields::string(object, "status")) session.status = LiveSession::statusFromRaw(*status);
  if (const auto tempo = JsonFields::string(object, "tempo")) session.tempo = LiveSession::tempoFromRaw(*tempo);
  session.state = JsonFields::nonEmptyString(object, "state");
  session.detail = JsonFields::nonEmptyString(object, "detail");
  session.needs = JsonFields::nonEmptyString(object, "needs");
  session.waitingFor = JsonFields::nonEmptyString(object, "waitingFor");
  session.version = JsonFields::nonEmptyString(object, "version");
  session.entrypoint = JsonFields::nonEmptyString(object, "entrypoint");
  session.messagingSocketPath = JsonFields::nonEmptyString(object, "messagingSocketPath");
  session.updatedAt = JsonFields::millisDate(object, "updatedAt");
  session.statusUpdatedAt = JsonFields::millisDate(object, "statusUpdatedAt");
  return session;
}

std::optional<QDateTime> SessionRegistry::processStart(qint32 pid) {
  if (!usablePid(pid)) return std::nullopt;
  const auto info = ChildProcessLedger::info(pid);
  if (!info) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(info->inicio * 1000.0)), Qt::UTC);
}

bool SessionRegistry::isSameProcess(qint32 pid, const QDateTime& startedAt) {
  if (!processExists(pid)) return false;
  const auto start = processStart(pid);
  return start && startsMatch(*start, startedAt);
}

bool SessionRegistry::startsMatch(const QDateTime& kernelStart, const QDateTime& startedAt) {
  const qint64 apartMs = std::llabs(kernelStart.toMSecsSinceEpoch() - startedAt.toMSecsSinceEpoch());
  return apartMs <= kStartToleranceSeconds * 1000;
}

QString SessionRegistry::sessionsDir() { return Paths::home() + QStringLiteral("/.claude/sessions"); }

QString SessionRegistry::socketsDir() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return (runtime.isEmpty() ? QStringLiteral("/tmp") : runtime) + QStringLiteral("/cc-socks");
}

QList<LiveSession> SessionRegistry::snapshot() const {
  QList<LiveSession> sessions;
  const QDir folder(sessionsDir());
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QString& name : names) {
    if (!name.endsWith(QLatin1String(".json"))) continue;
    auto session = parse(folder.filePath(name));
    if (session && isSameProcess(session->pid, session->startedAt)) sessions.append(std::move(*session));
  }
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const LiveSession& a, const LiveSession& b) { return a.startedAt > b.startedAt; });
  return sessions;
}

std::optional<LiveSession> SessionRegistry::find(const QString& sessionId) const {
  if (sessionId.isEmpty()) return std::nullopt;
  for (const LiveSession& session : snapshot())
    if (session.sessionId == sessionId) return session;
  return std::nullopt;
}

QList<PendingSession> SessionRegistry::pending(const QList<LiveSession>& known) const {
  QSet<qint32> knownPids;
  for (const LiveSession& session : known) knownPids.insert(session.pid);
  QList<PendingSession> result;
  const QDir folder(socketsDir());
  const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Unsorted);
  for (const QString& name : names) {
    if (!name.endsWith(QLatin1String(".sock"))) continue;
    const auto pid = socketPid(name.left(name.size() - 5));
    if (!pid || knownPids.contains(*pid) || !processExists(*pid)) continue;
    result.append({*pid, folder.filePath(name)});
  }
  return result;
}
