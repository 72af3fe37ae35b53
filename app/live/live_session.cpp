#include "live/live_session.h"

#include <QFileInfo>
#include <array>
#include <atomic>
#include <utility>

namespace {

std::atomic<quint64> addressChecksMade{0};

const std::array<std::pair<LiveSession::Kind, const char*>, 5> kKinds{{
    {LiveSession::Kind::interactive, "interactive"},
    {LiveSession::Kind::bg, "bg"},
    {LiveSession::Kind::daemon, "daemon"},
    {LiveSession::Kind::daemonWorker, "daemon-worker"},
    {LiveSession::Kind::unknown, "unknown"},
}};
const std::array<std::pair<LiveSession::Status, const char*>, 4> kStatuses{{
    {LiveSession::Status::busy, "busy"},
    {LiveSession::Status::shell, "shell"},
    {LiveSession::Status::idle, "idle"},
    {LiveSession::Status::waiting, "waiting"},
}};
const std::array<std::pair<LiveSession::Tempo, const char*>, 3> kTempos{{
    {LiveSession::Tempo::active, "active"},
    {LiveSession::Tempo::idle, "idle"},
    {LiveSession::Tempo::blocked, "blocked"},
}};

template <typename E, size_t N>
std::optional<E> fromRaw(const std::array<std::pair<E, const char*>, N>& table, const QString& raw) {
  for (const auto& [value, text] : table)
    if (raw == QLatin1String(text)) return value;
  return std::nullopt;
}

template <typename E, size_t N>
QString toRaw(const std::array<std::pair<E, const char*>, N>& table, E value) {
  for (const auto& [candidate, text] : table)
    if (candidate == value) return QString::fromLatin1(text);
  return {};
}

}  // namespace

quint64 LiveSession::addressChecks() { return addressChecksMade.load(std::memory_order_relaxed); }

bool LiveSession::isAddressable() const {
  if (!messagingSocketPath || messagingSocketPath->isEmpty()) return false;
  addressChecksMade.fetch_add(1, std::memory_order_relaxed);
  return messagingSocketPath && !messagingSocketPath->isEmpty() && QFileInfo::exists(*messagingSocketPath);
}

bool LiveSession::isWorking() const {
  if (tempo == Tempo::active) return true;
  return status == Status::busy;
}

std::optional<LiveSession::Kind> LiveSession::kindFromRaw(const QString& raw) { return fromRaw(kKinds, raw); }
std::optional<LiveSession::Status> LiveSession::statusFromRaw(const QString& raw) { return fromRaw(kStatuses, raw); }
std::optional<LiveSession::Tempo> LiveSession::tempoFromRaw(const QString& raw) { return fromRaw(kTempos, raw); }
QString LiveSession::rawValue(Kind kind) { return toRaw(kKinds, kind); }
QString LiveSession::rawValue(Status status) { return toRaw(kStatuses, status); }
QString LiveSession::rawValue(Tempo tempo) { return toRaw(kTempos, tempo); }

QHash<QString, const LiveSession*> entriesBySessionId(const QList<LiveSession>& sessions) {
  QHash<QString, const LiveSession*> index;
  index.reserve(sessions.size());
  for (const LiveSession& session : sessions) {
    auto it = index.find(session.sessionId);
    if (it == index.end())
      index.insert(session.sessionId, &session);
    else if (session.startedAt > (*it)->startedAt)
      *it = &session;
  }
  return index;
}

QHash<QString, LiveSession> indexedBySessionId(const QList<LiveSession>& sessions) {
  QHash<QString, LiveSession> index;
  const QHash<QString, const LiveSession*> entries = entriesBySessionId(sessions);
  index.reserve(entries.size());
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) index.insert(it.key(), **it);
  return index;
}
