// What a session, shell or child-terminal row of the navigator shows about its card: the name
// (transcript title, live name, local name, requested name; the live session's alias over all),
// the status dot from the live agent, the program icon, the supervisor's badge and accent from
// the card's prompt cache, the favourite star, the time since the card started and, for agent
// rows, the inputs of the context and cache bars. Pure rules over values read from the cockpit's
// parts; equal looks draw the same, so a clock tick reaches a row only when one of them changes.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

#include "card/cockpit_program.h"
#include "card/cockpit_session.h"
#include "kit/theme.h"
#include "live/live_session.h"
#include "navigation/navigator_badge_look.h"
#include "navigation/model/navigator_row.h"
#include "navigation/navigator_row_chrome.h"
#include "tendrel/ambrel_config.h"
#include "tendrel/cache_bar.h"

// Which supervisor badge a supervised card shows.
enum class AmbrelSessionTag { supervised, noCache, discard };

struct SessionRowLook {
  // What the row knows of its card; none without one.
  struct Card {
    CockpitProgram program;
    bool isDeferred = false;
    bool isChildTerminal = false;
    bool isSupervised = false;
    std::optional<CockpitSession::ContextUsage> usage;
    CacheBar cacheBar;
    QString modelLabel;
    std::optional<QString> favoriteKey;
    bool operator==(const Card&) const = default;
  };

  NavigatorRow row;
  std::optional<Card> card;
  QString name;
  Theme::DynamicColor dot = Theme::Colors::textTertiary;
  NavigatorRowAccent accent = NavigatorRowAccent::none;
  std::optional<AmbrelSessionTag> tag;  // none: no badge (no card, or not supervised)
  std::optional<QString> meta;
  bool isFavorite = false;

  // The rows's card, its live session and title as the cockpit has them, at the cockpit's clock.
  static SessionRowLook make(const NavigatorRow& row, const CockpitSession* card, const LiveSession* live,
                             const std::optional<QString>& title, const QSet<QString>& favorites,
                             const std::optional<QString>& favoriteKey, const QDateTime& now);

  // A spent cache: invalidated; else armed with a TTL of 0 or less, or for at least the TTL.
  static bool cacheQuotaDepleted(const CacheBar& bar, const QDateTime& now);
  static AmbrelSessionTag ambrelTag(const AmbrelConfig& config, const CacheBar& bar,
                                    const std::optional<CockpitSession::ContextUsage>& usage, const QDateTime& now);
  static NavigatorBadgeLook ambrelBadge(AmbrelSessionTag tag);
  // Waiting for a decision before working (active tempo or busy); anything else is neutral.
  static Theme::DynamicColor statusColor(const LiveSession& live);
  // The base name and, when the card has a live session, that session's alias over it.
  static QString displayName(const NavigatorRow& row, const CockpitSession* card, const LiveSession* live,
                             const std::optional<QString>& title);

  // An agent card under a session row: it draws the bars.
  bool isAgentRow() const;
  // 40 with the context bar, 34 with the cache bar alone, else 26.
  double height() const;
  bool operator==(const SessionRowLook&) const = default;
};
