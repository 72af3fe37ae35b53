// What a session card shows of its state, derived from its session, the keyboard focus and the
// live agent sessions: its width class, the supervised and cold looks, the dimming, the working
// glow, the group and the outer border. Pure reads; the card recomputes them when one of their
// inputs changes.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

#include "groups/work_group.h"
#include "kit/theme.h"
#include "kit/widgets/card_chrome.h"

class CardFocus;
class CockpitSession;
class LiveMatching;
struct CacheBar;

namespace CockpitCardState {

inline constexpr double kWideWidth = 475;
inline constexpr double kTinyWidth = 300;

// No width (full view) counts as wide and never tiny.
bool isWide(std::optional<double> width);
bool isTiny(std::optional<double> width);

bool isSupervised(const CockpitSession& session);
// Cold: a supervised card whose cache was invalidated, or whose armed window has run out at `now`.
bool isCold(const CockpitSession& session, const QDateTime& now);
bool isCold(bool supervised, const CacheBar& bar, const QDateTime& now);
// In the grid while another card has the keyboard.
bool isDimmed(const CockpitSession& session, const CardFocus& focus, std::optional<double> width);
bool hasKeyboard(const CockpitSession& session, const CardFocus& focus);
bool inKeyboardSelection(const CockpitSession& session, const CardFocus& focus);
bool isWorking(const CockpitSession& session, const LiveMatching& live);
bool isShell(const CockpitSession& session);
// The work group of the card's live agent session.
std::optional<WorkGroup> group(const CockpitSession& session, const LiveMatching& live);
std::optional<QColor> groupColor(const CockpitSession& session, const LiveMatching& live);
// CardChrome::cold or ::tendrel on a supervised card, none otherwise.
std::optional<CardChrome> chrome(bool supervised, bool cold);
QColor surface(bool supervised, bool cold);
// The veil over a dimmed card's terminal: black at 32 % in the dark appearance; in the light one
// the page's background at 45 %, so a light terminal fades towards the page and its text stays
// readable instead of turning into a grey block.
QColor veil(ColorScheme scheme);

struct Border {
  QColor color;
  qreal width = 1;
  bool dashed = false;
  bool glow = false;  // the accent glow of keyboard selection
  bool operator==(const Border&) const = default;
};
struct BorderInputs {
  bool keyboardSelection = false;
  bool dropTarget = false;
  bool dropHovering = false;
  bool candidate = false;
  bool decisionPending = false;
  std::optional<QColor> groupColor;
};
// The first matching state gives the border.
Border border(const BorderInputs& inputs);

// The card's primary, secondary and tertiary text colours.
QColor textPrimary(bool supervised, bool cold);
QColor textSecondary(bool supervised, bool cold);
QColor textTertiary(bool supervised, bool cold);

}  // namespace CockpitCardState
