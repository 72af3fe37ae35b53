// Renaming sessions and shell cards, nicknames and favourites.
#include <QFileInfo>
#include <QTimer>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "live/session_messenger.h"
#include "cockpit/cockpit_store.h"

namespace {

// After a rename, the agent has written its new name by the time this tick reads its record.
constexpr int kRenameTickDelayMs = 400;

}  // namespace

bool CockpitStore::rename(const QString& sessionId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  SessionPrefs& prefs = SessionPrefs::shared();
  prefs.renameFavorite(trimmed, sessionId);
  for (const LiveSession& live : liveSessions_) {
    if (live.sessionId != sessionId) continue;
    const QString socket = live.messagingSocketPath.value_or(QString());
    if (socket.isEmpty() || !QFileInfo::exists(socket)) break;
    if (SessionMessenger::rename(live, trimmed)) break;  // a failure: fall back to the nickname
    // The agent's own record now carries the name: the nickname goes.
    prefs.setAlias(std::nullopt, sessionId);
    QPointer<CockpitStore> self(this);
    QTimer::singleShot(kRenameTickDelayMs, this, [self] {
      if (self && !self->terminated_) self->resolve();
    });
    return true;
  }
  prefs.setAlias(trimmed, sessionId);
  return false;
}

bool CockpitStore::renameShell(CockpitSession& session, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !session.program().isShell()) return false;
  session.setLocalName(trimmed);
  persist();
  return true;
}

std::optional<QString> CockpitStore::favoriteKey(const CockpitSession& session) const {
  if (session.program().isShell()) return QStringLiteral("shell:") + session.cwd();
  if (const auto live = resolved_.constFind(session.id()); live != resolved_.cend()) return live->sessionId;
  // A fork's resume id names its source session, not its own.
  if (session.forkFromResume()) return std::nullopt;
  return session.resumeSessionId();
}

void CockpitStore::toggleFavorite(CockpitSession& session) {
  const auto key = favoriteKey(session);
  if (!key) return;
  SessionPrefs& prefs = SessionPrefs::shared();
  const bool wasFavorite = prefs.favorites().contains(*key);
  const auto live = resolved_.constFind(session.id());
  const bool paired = live != resolved_.cend();
  QString title = session.localName().value_or(session.requestedName());
  if (const auto found = titles_.constFind(session.id()); found != titles_.cend())
    title = *found;
  else if (paired && live->name)
    title = *live->name;
  const FavoriteInfo info{*key, title, paired ? live->cwd : session.cwd(), currentDate(),
                          session.program().isShell() ? std::optional<QString>(QStringLiteral("shell")) : std::nullopt};
  prefs.setFavorite(!wasFavorite, *key, info);
}

QString CockpitStore::displayName(const std::optional<QString>& sessionId, const QString& fallback) {
  if (!sessionId) return fallback;
  const QString alias = SessionPrefs::shared().aliases().value(*sessionId);
  return alias.isEmpty() ? fallback : alias;
}
