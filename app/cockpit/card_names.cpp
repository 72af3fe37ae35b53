// Renaming sessions and shell cards, nicknames and favourites.
#include <QFileInfo>
#include <QTimer>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "live/session_messenger.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"

namespace {

// After a rename, the agent has written its new name by the time this tick reads its record.
constexpr int kRenameTickDelayMs = 400;

}  // namespace

CardNames::CardNames(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CockpitPersistence& persistence,
                     const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles), persistence_(persistence), clock_(clock) {}

bool CardNames::rename(const QString& sessionId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  SessionPrefs& prefs = SessionPrefs::shared();
  prefs.renameFavorite(trimmed, sessionId);
  const std::optional<QUuid> card = nameTheCard(sessionId, trimmed);
  for (const LiveSession& live : live_.liveSessions()) {
    if (live.sessionId != sessionId) continue;
    const QString socket = live.messagingSocketPath.value_or(QString());
    if (socket.isEmpty() || !QFileInfo::exists(socket)) break;
    if (SessionMessenger::rename(live, trimmed)) break;  // a failure: fall back to the nickname
    // The agent's own record now carries the name: the nickname goes, and the card, its link
    // menus and its relayed answers go by the new name at once.
    prefs.setAlias(std::nullopt, sessionId);
    if (card) titles_.retitle(*card, trimmed);
    QPointer<CardNames> self(this);
    QTimer::singleShot(kRenameTickDelayMs, this, [self] {
      if (self && !self->cards_.terminated()) self->live_.resolve();
    });
    return true;
  }
  prefs.setAlias(trimmed, sessionId);
  return false;
}

std::optional<QUuid> CardNames::nameTheCard(const QString& sessionId, const QString& name) {
  // The card paired with the session takes the name as its own: the navigator, the broadcast
  // sheet and the cockpit file read it, and a relaunch starts the agent under it.
  for (auto it = live_.resolved().cbegin(); it != live_.resolved().cend(); ++it) {
    if (it->sessionId != sessionId) continue;
    if (CockpitSession* card = cards_.card(it.key())) {
      card->setLocalName(name);
      persistence_.persist();
    }
    return it.key();
  }
  return std::nullopt;
}

bool CardNames::renameShell(CockpitSession& session, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !session.program().isShell()) return false;
  session.setLocalName(trimmed);
  persistence_.persist();
  return true;
}

std::optional<QString> CardNames::favoriteKey(const CockpitSession& session) const {
  if (session.program().isShell()) return QStringLiteral("shell:") + session.cwd();
  if (const auto live = live_.resolved().constFind(session.id()); live != live_.resolved().cend()) return live->sessionId;
  // A fork's resume id names its source session, not its own.
  if (session.forkFromResume()) return std::nullopt;
  return session.resumeSessionId();
}

void CardNames::toggleFavorite(CockpitSession& session) {
  const auto key = favoriteKey(session);
  if (!key) return;
  SessionPrefs& prefs = SessionPrefs::shared();
  const bool wasFavorite = prefs.favorites().contains(*key);
  const auto live = live_.resolved().constFind(session.id());
  const bool paired = live != live_.resolved().cend();
  QString title = session.localName().value_or(session.requestedName());
  if (const auto found = titles_.titles().constFind(session.id()); found != titles_.titles().cend())
    title = *found;
  else if (paired && live->name)
    title = *live->name;
  const FavoriteInfo info{*key, title, paired ? live->cwd : session.cwd(), cockpitNow(clock_),
                          session.program().isShell() ? std::optional<QString>(QStringLiteral("shell")) : std::nullopt};
  prefs.setFavorite(!wasFavorite, *key, info);
}
