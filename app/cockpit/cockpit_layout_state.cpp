// The layout and density, the grid plan, full view, the float loan, reveals and the terminal font.
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "card/card_terminal_font.h"
#include "card/cockpit_session.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/settings_values.h"
#include "cockpit/publish_field.h"
#include "kit/debug_log.h"

namespace {

constexpr double kMinCardHeight = 160;
constexpr double kMinCardWidth = 180;
// The dynamic grid's reference: the density's column count with 12-point gaps across 1440 points.
constexpr double kReferenceWidth = 1440;
constexpr double kReferenceGap = 12;

// At least 1; a value that is not a number counts as 1.
double atLeastOne(double value) { return std::isnan(value) ? 1.0 : std::max(value, 1.0); }

CockpitLayoutState::GridPlan dynamicPlan(int d, double w, double h, double s) {
  const int widest = std::max(int((w + s) / (kMinCardWidth + s)), 1);
  const int densityColumns = d + 3;
  const double reference = (kReferenceWidth - (kReferenceGap * d + 2 * kReferenceGap)) / (d + 3);
  const int fit = int((w + s) / (reference + s));
  const int columns = std::min(std::max(fit, densityColumns), widest);
  const double cardWidth = (w - (columns - 1) * s) / columns;
  const int rows = std::max(int(std::round(h / std::max(0.72 * cardWidth, kMinCardHeight))), 1);
  const double cardHeight = std::max(std::floor((h - (rows - 1) * s) / rows), kMinCardHeight);
  return {columns, cardHeight, cardWidth};
}

// The stored size clamped to what the terminals show; nothing stored, not a number, 0 or less: 11.
double storedTerminalFontSize() {
  const double stored = SettingsValues::readDouble(QSettings(), CockpitLayoutState::kTerminalFontSizeKey, 0);
  if (!(stored > 0)) return CockpitLayoutState::kDefaultFontSize;
  return std::clamp(stored, CockpitLayoutState::kMinFontSize, CockpitLayoutState::kMaxFontSize);
}

}  // namespace

CockpitLayoutState::CockpitLayoutState(CardRegistry& registry, CardFocus& focus, QObject* parent)
    : QObject(parent), cards_(registry), focus_(focus), terminalFontSize_(storedTerminalFontSize()) {}

CockpitLayoutState::GridPlan CockpitLayoutState::plan(Layout layout, Density density, QSizeF in, double spacing) {
  const double w = atLeastOne(in.width());
  const double h = atLeastOne(in.height());
  const double s = spacing;
  switch (layout) {
    case Layout::one: return {1, std::max(std::floor(h), kMinCardHeight), w};
    case Layout::two: return {2, std::max(std::floor(h), kMinCardHeight), (w - s) * 0.5};
    case Layout::four: return {2, std::max(std::floor((h - s) * 0.5), kMinCardHeight), (w - s) * 0.5};
    case Layout::dynamic: return dynamicPlan(CockpitGrid::rawValue(density), w, h, s);
  }
  return {};
}

void CockpitLayoutState::setLayout(Layout layout) {
  layoutChosen_ = true;
  assignLayout(layout);
}

void CockpitLayoutState::setDensity(Density density) {
  densityChosen_ = true;
  assignDensity(density);
}

void CockpitLayoutState::assignLayout(Layout layout) {
  if (layout_ == layout) return;
  layout_ = layout;
  Q_EMIT layoutChanged();
}

void CockpitLayoutState::assignDensity(Density density) {
  if (density_ == density) return;
  density_ = density;
  Q_EMIT densityChanged();
}

bool CockpitLayoutState::adoptSaved(Layout layout, Density density) {
  const bool keepLayout = layoutChosen_;
  const bool keepDensity = densityChosen_;
  if (!keepLayout) assignLayout(layout);
  if (!keepDensity) assignDensity(density);
  return keepLayout || keepDensity;
}

void CockpitLayoutState::setFocused(const std::optional<QUuid>& id) {
  publishField(this, focused_, id, &CockpitLayoutState::focusedChanged);
}

void CockpitLayoutState::setFloatedSessionId(const std::optional<QUuid>& id) {
  publishField(this, floatedSessionId_, id, &CockpitLayoutState::floatedSessionIdChanged);
}

void CockpitLayoutState::setCockpitTabVisible(bool visible) {
  publishField(this, cockpitTabVisible_, visible, &CockpitLayoutState::cockpitTabVisibleChanged);
}

void CockpitLayoutState::reveal(const std::optional<QUuid>& id) {
  if (!id) return;
  publishField(this, revealTarget_, id, &CockpitLayoutState::revealTargetChanged);
  ++revealToken_;
  Q_EMIT revealTokenChanged();
}

void CockpitLayoutState::setTerminalFontSize(double size) {
  if (std::isnan(size)) return;
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  if (size == terminalFontSize_) return;
  terminalFontSize_ = size;
  QSettings().setValue(kTerminalFontSizeKey, size);
  const QFont font = CardTerminalFont::monospaced(size);
  for (CockpitSession* session : cards_.sessions())
    if (session->terminal()) session->terminal()->setTerminalFont(font);
  Q_EMIT terminalFontSizeChanged();
}

void CockpitLayoutState::enterFullView(const QUuid& id) {
  CockpitSession* session = cards_.card(id);
  if (!session) return;
  DebugLog::event(QStringLiteral("cockpit_tela_cheia"),
                  {{QStringLiteral("session"), session->requestedName()},
                   {QStringLiteral("origem"),
                    focused_ ? QStringLiteral("outra sessao em tela cheia") : QStringLiteral("grade")}});
  setFloatedSessionId(std::nullopt);
  setFocused(id);
  focus_.setActiveTerminal(id);
  focus_.setSelectionMode(false);
  focus_.darTecladoAo(session, CardFocus::kKeyboardTries);
}

void CockpitLayoutState::loanTerminalToFloat(const QUuid& id) {
  if (!cards_.card(id)) return;
  setFloatedSessionId(id);
  focus_.setActiveTerminal(id);
  focus_.setSelectionMode(false);
}
