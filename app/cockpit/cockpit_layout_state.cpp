// The grid plan, keyboard navigation between cards, full view, the float loan, reordering, the
// terminal font and the keyboard hand-off.
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "bridge/channel_client.h"
#include "card/card_terminal_font.h"
#include "card/cockpit_session.h"
#include "card/terminal_focus.h"
#include "cockpit/cockpit_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

namespace {

constexpr double kMinCardHeight = 160;
constexpr double kMinCardWidth = 180;
// The dynamic grid's reference: the density's column count with 12-point gaps across 1440 points.
constexpr double kReferenceWidth = 1440;
constexpr double kReferenceGap = 12;

// At least 1; a value that is not a number counts as 1.
double atLeastOne(double value) { return std::isnan(value) ? 1.0 : std::max(value, 1.0); }

CockpitStore::GridPlan dynamicPlan(int d, double w, double h, double s) {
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

}  // namespace

CockpitStore::GridPlan CockpitStore::plan(Layout layout, Density density, QSizeF in, double spacing) {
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

void CockpitStore::setLayout(Layout layout) {
  if (!restoring_) layoutChosen_ = true;
  if (layout_ == layout) return;
  layout_ = layout;
  Q_EMIT layoutChanged();
  persist();
}

void CockpitStore::setDensity(Density density) {
  if (!restoring_) densityChosen_ = true;
  if (density_ == density) return;
  density_ = density;
  Q_EMIT densityChanged();
  persist();
}

QList<QUuid> CockpitStore::navigationOrder() const {
  if (!visibleOrder_.isEmpty()) return visibleOrder_;
  QList<QUuid> ids;
  ids.reserve(sessions_.size());
  for (const CockpitSession* session : sessions_) ids.append(session->id());
  return ids;
}

std::optional<QUuid> CockpitStore::cycle(int step) const {
  const QList<QUuid> order = navigationOrder();
  if (order.isEmpty() || step == 0) return std::nullopt;
  const qsizetype i = activeTerminal_ ? order.indexOf(*activeTerminal_) : -1;
  if (i < 0) return step > 0 ? order.first() : order.last();
  const qsizetype n = order.size();
  return order.at(((i + step) % n + n) % n);
}

std::optional<QUuid> CockpitStore::neighbor(Move move) const {
  const QList<QUuid> order = navigationOrder();
  if (order.isEmpty()) return std::nullopt;
  const qsizetype i = activeTerminal_ ? order.indexOf(*activeTerminal_) : -1;
  if (i < 0) return order.first();
  const qsizetype n = order.size();
  const qsizetype cols = std::max<qsizetype>(std::min<qsizetype>(n, gridColumns_), 1);
  qsizetype step = 0;
  switch (move) {
    case Move::left: step = -1; break;
    case Move::right: step = 1; break;
    case Move::up: step = -cols; break;
    case Move::down: step = cols; break;
  }
  const qsizetype next = i + step;
  if (next >= 0 && next < n) return order.at(next);
  // The short last row is reached from the row above it.
  if (move == Move::down && i != n - 1) return order.last();
  return std::nullopt;
}

void CockpitStore::reveal(const std::optional<QUuid>& id) {
  if (!id) return;
  publish(revealTarget_, id, &CockpitStore::revealTargetChanged);
  ++revealToken_;
  Q_EMIT revealTokenChanged();
}

void CockpitStore::move(const QUuid& id, const QUuid& to) {
  if (id == to) return;
  qsizetype from = -1, target = -1;
  for (qsizetype i = 0; i < sessions_.size(); ++i) {
    if (sessions_[i]->id() == id) from = i;
    if (sessions_[i]->id() == to) target = i;
  }
  if (from < 0 || target < 0) return;
  QList<CockpitSession*> cards = sessions_;
  CockpitSession* moving = cards.takeAt(from);
  cards.insert(target, moving);
  setSessions(cards);
  persist();
}

bool CockpitStore::reorderSession(const QUuid& id, const QUuid& target, bool after) {
  if (id == target) return false;
  CockpitSession* moving = sessionIndex_.value(id);
  CockpitSession* anchor = sessionIndex_.value(target);
  if (!moving || !anchor) return false;
  if (moving->parentSessionId() != anchor->parentSessionId()) return false;
  if (!moving->parentSessionId() && !Paths::sameFolder(liveCwd(*moving), liveCwd(*anchor))) return false;
  QList<CockpitSession*> cards = sessions_;
  const qsizetype from = cards.indexOf(moving);
  if (from < 0) return false;
  CockpitSession* card = cards.takeAt(from);
  const qsizetype at = cards.indexOf(anchor);
  if (at < 0) return false;
  cards.insert(after ? at + 1 : at, card);
  setSessions(cards);
  persist();
  return true;
}

void CockpitStore::setTerminalFontSize(double size) {
  if (std::isnan(size)) return;
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  if (size == terminalFontSize_) return;
  terminalFontSize_ = size;
  QSettings().setValue(kTerminalFontSizeKey, size);
  const QFont font = CardTerminalFont::monospaced(size);
  for (CockpitSession* session : sessions_)
    if (session->terminal()) session->terminal()->setTerminalFont(font);
  Q_EMIT terminalFontSizeChanged();
}

void CockpitStore::setActiveTerminal(const std::optional<QUuid>& id) {
  const CockpitSession* session = id ? card(*id) : nullptr;
  ChannelClient::focusedCwd = session ? std::optional<QString>(session->cwd()) : std::nullopt;
  publish(activeTerminal_, id, &CockpitStore::activeTerminalChanged);
}

void CockpitStore::darTecladoAo(CockpitSession* session, int tentativas) {
  if (tentativas < 1) return;
  QPointer<CockpitStore> self(this);
  QPointer<CockpitSession> target(session);
  QTimer::singleShot(0, this, [self, target, tentativas] {
    if (!self || !target) return;
    const TerminalFocus::Outcome outcome =
        self->giveKeyboard ? self->giveKeyboard(target->terminal()) : TerminalFocus::Outcome::notMounted;
    if (outcome == TerminalFocus::Outcome::taken || outcome == TerminalFocus::Outcome::textViewKeepsKeyboard) return;
    if (tentativas > 1) {
      self->darTecladoAo(target, tentativas - 1);
      return;
    }
    DebugLog::event(QStringLiteral("cockpit_teclado_desistiu"),
                    {{QStringLiteral("session"), target->requestedName()},
                     {QStringLiteral("motivo"), outcome == TerminalFocus::Outcome::notMounted
                                                    ? QStringLiteral("sem janela")
                                                    : QStringLiteral("recusado")}});
  });
}

void CockpitStore::enterFullView(const QUuid& id) {
  CockpitSession* session = card(id);
  if (!session) return;
  DebugLog::event(QStringLiteral("cockpit_tela_cheia"),
                  {{QStringLiteral("session"), session->requestedName()},
                   {QStringLiteral("origem"),
                    focused_ ? QStringLiteral("outra sessao em tela cheia") : QStringLiteral("grade")}});
  setFloatedSessionId(std::nullopt);
  setFocused(id);
  setActiveTerminal(id);
  setSelectionMode(false);
  darTecladoAo(session, kKeyboardTries);
}

void CockpitStore::loanTerminalToFloat(const QUuid& id) {
  if (!card(id)) return;
  setFloatedSessionId(id);
  setActiveTerminal(id);
  setSelectionMode(false);
}
