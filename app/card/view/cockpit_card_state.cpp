#include "card/view/cockpit_card_state.h"

#include "card/cockpit_session.h"
#include "cockpit/card_focus.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/color_hex.h"
#include "kit/theme.h"
#include "vault/user_stores.h"

namespace CockpitCardState {

bool isWide(std::optional<double> width) { return !width || *width >= kWideWidth; }
bool isTiny(std::optional<double> width) { return width && *width < kTinyWidth; }

bool isSupervised(const CockpitSession& session) { return session.ambrel().isExperiment(); }

bool isCold(const CockpitSession& session, const QDateTime& now) {
  return isCold(isSupervised(session), session.cacheBar(), now);
}

bool isCold(bool supervised, const CacheBar& bar, const QDateTime& now) {
  if (!supervised) return false;
  if (bar.invalidatedBy) return true;
  if (!bar.armedAt) return false;
  if (bar.ttl <= 0) return true;
  const double elapsed = double(bar.armedAt->msecsTo(now)) / 1000.0;
  if (elapsed <= 0) return false;
  return elapsed / bar.ttl >= 1;
}

bool hasKeyboard(const CockpitSession& session, const CardFocus& focus) { return focus.activeTerminal() == session.id(); }

bool inKeyboardSelection(const CockpitSession& session, const CardFocus& focus) {
  return focus.selectionMode() && hasKeyboard(session, focus);
}

bool isDimmed(const CockpitSession& session, const CardFocus& focus, std::optional<double> width) {
  return width && focus.activeTerminal() && *focus.activeTerminal() != session.id();
}

bool isWorking(const CockpitSession& session, const LiveMatching& live) {
  const auto found = live.resolved().constFind(session.id());
  return found != live.resolved().cend() && found->isWorking();
}

bool isShell(const CockpitSession& session) { return session.program().isShell(); }

std::optional<WorkGroup> group(const CockpitSession& session, const LiveMatching& live) {
  const auto found = live.resolved().constFind(session.id());
  if (found == live.resolved().cend() || found->sessionId.isEmpty() || !session.userStores()) return std::nullopt;
  return session.userStores()->groups.group(found->sessionId);
}

std::optional<QColor> groupColor(const CockpitSession& session, const LiveMatching& live) {
  const std::optional<WorkGroup> found = group(session, live);
  return found ? ColorHex::color(found->colorHex) : std::nullopt;
}

std::optional<CardChrome> chrome(bool supervised, bool cold) {
  if (!supervised) return std::nullopt;
  return cold ? CardChrome::cold : CardChrome::tendrel;
}

QColor surface(bool supervised, bool cold) {
  if (!supervised) return Theme::Colors::surface();
  return cold ? Theme::Colors::tendrelColdSurface() : Theme::Colors::tendrelSurface();
}

QColor veil(ColorScheme scheme) {
  if (scheme == ColorScheme::dark) return QColor::fromRgbF(0, 0, 0, 0.32f);
  return Theme::withOpacity(Theme::Colors::background.resolve(scheme), 0.45);
}

Border border(const BorderInputs& in) {
  const QColor accent = Theme::Colors::accent();
  if (in.keyboardSelection) return {accent, 3, false, true};
  if (in.dropTarget || in.dropHovering) return {accent, 2.5, false, false};
  if (in.candidate) return {Theme::withOpacity(accent, 0.55), 2, true, false};
  if (in.decisionPending) return {Theme::Colors::always(), 2, false, false};
  return {in.groupColor.value_or(Theme::Colors::hairline()), 1, false, false};
}

QColor textPrimary(bool supervised, bool cold) {
  if (!supervised) return Theme::Colors::textPrimary();
  return cold ? Theme::Colors::onCold() : Theme::Colors::onTendrel();
}

QColor textSecondary(bool supervised, bool cold) {
  if (!supervised) return Theme::Colors::textSecondary();
  return cold ? Theme::Colors::onColdSecondary() : Theme::Colors::onTendrelSecondary();
}

QColor textTertiary(bool supervised, bool cold) {
  if (!supervised) return Theme::Colors::textTertiary();
  return cold ? Theme::Colors::onColdTertiary() : Theme::Colors::onTendrelTertiary();
}

}  // namespace CockpitCardState
