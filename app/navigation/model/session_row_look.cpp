#include "navigation/model/session_row_look.h"

#include "cockpit/card_titles.h"
#include "kit/localization_manager.h"
#include "navigation/model/time_ago.h"

namespace {

namespace SessionColors = Theme::Colors;

SessionRowLook::Card cardFacts(const CockpitSession& card, const std::optional<QString>& favoriteKey) {
  return {card.program(),      card.isDeferred(),         card.parentSessionId().has_value(),
          card.ambrel().isExperiment(), card.contextUsage(), card.cacheBar(),
          card.contextModelLabel(),     favoriteKey};
}

}  // namespace

SessionRowLook SessionRowLook::make(const NavigatorRow& row, const CockpitSession* card, const LiveSession* live,
                                    const std::optional<QString>& title, const QSet<QString>& favorites,
                                    const std::optional<QString>& favoriteKey, const QDateTime& now) {
  SessionRowLook look;
  look.row = row;
  look.name = displayName(row, card, live, title);
  if (!card) return look;
  look.card = cardFacts(*card, favoriteKey);
  if (live) look.dot = statusColor(*live);
  look.isFavorite = favoriteKey && favorites.contains(*favoriteKey);
  look.meta = TimeAgo::shortText(card->startedAt(), now);
  if (look.card->isSupervised) {
    const bool spent = cacheQuotaDepleted(look.card->cacheBar, now);
    look.accent = spent ? NavigatorRowAccent::cold : NavigatorRowAccent::tendrel;
    look.tag = ambrelTag(card->ambrel(), look.card->cacheBar, look.card->usage, now);
  }
  return look;
}

bool SessionRowLook::cacheQuotaDepleted(const CacheBar& bar, const QDateTime& now) {
  if (bar.invalidatedBy) return true;
  if (!bar.armedAt) return false;
  if (bar.ttl <= 0) return true;
  const double elapsed = static_cast<double>(bar.armedAt->msecsTo(now)) / 1000.0;
  if (elapsed <= 0) return false;
  return std::min(elapsed / bar.ttl, 1.0) >= 1.0;
}

AmbrelSessionTag SessionRowLook::ambrelTag(const AmbrelConfig& config, const CacheBar& bar,
                                           const std::optional<CockpitSession::ContextUsage>& usage,
                                           const QDateTime& now) {
  if (!config.isExperiment() || !cacheQuotaDepleted(bar, now)) return AmbrelSessionTag::supervised;
  if (!usage || usage->window < 1) return AmbrelSessionTag::noCache;
  const double ratio = static_cast<double>(usage->used) / static_cast<double>(usage->window);
  return ratio >= 2.0 / 3.0 ? AmbrelSessionTag::discard : AmbrelSessionTag::noCache;
}

NavigatorBadgeLook SessionRowLook::ambrelBadge(AmbrelSessionTag tag) {
  switch (tag) {
    case AmbrelSessionTag::supervised:
      return {localized(QStringLiteral("Navigator Ambrel")), SessionColors::tendrelSurface, SessionColors::onTendrel,
              std::nullopt, std::nullopt};
    case AmbrelSessionTag::noCache:
      return {localized(QStringLiteral("Navigator Ambrel No Cache")), SessionColors::tendrelColdSurface, SessionColors::onCold,
              std::nullopt, std::nullopt};
    case AmbrelSessionTag::discard:
      return {localized(QStringLiteral("Navigator Ambrel Discard")), NavigatorTones::faded(SessionColors::alarm, 0.18),
              SessionColors::alarm, std::nullopt, std::nullopt};
  }
  return {};
}

Theme::DynamicColor SessionRowLook::statusColor(const LiveSession& live) {
  if (live.status == LiveSession::Status::waiting) return SessionColors::cancel;
  if (live.tempo == LiveSession::Tempo::active) return SessionColors::liveGreen;
  if (live.status == LiveSession::Status::busy) return SessionColors::liveGreen;
  return SessionColors::textTertiary;
}

QString SessionRowLook::displayName(const NavigatorRow& row, const CockpitSession* card, const LiveSession* live,
                                    const std::optional<QString>& title) {
  if (!card) return row.title;
  QString base;
  if (title)
    base = *title;
  else if (live && live->name)
    base = *live->name;
  else if (card->localName())
    base = *card->localName();
  else
    base = card->requestedName();
  if (!live) return base;
  return CardTitles::displayName(live->sessionId, base);
}

bool SessionRowLook::isAgentRow() const {
  return card && row.kind == NavigatorRowKind::sessionChild && card->program.isAgent();
}

double SessionRowLook::height() const {
  if (!isAgentRow()) return 26;
  return card->usage ? 40 : 34;
}
