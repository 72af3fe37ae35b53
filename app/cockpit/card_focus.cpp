// The active terminal, the selection, keyboard navigation between cards in the order the grid
// shows them, and the keyboard hand-off to a card's terminal view.
#include "cockpit/card_focus.h"

#include <QTimer>
#include <algorithm>

#include "bridge/channel_client.h"
#include "card/card_terminal.h"
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/publish_field.h"
#include "kit/debug_log.h"

CardFocus::CardFocus(CardRegistry& registry, QObject* parent) : QObject(parent), cards_(registry) {}

void CardFocus::setSelected(const QSet<QUuid>& ids) { publishField(this, selected_, ids, &CardFocus::selectedChanged); }

void CardFocus::setSelectionMode(bool on) { publishField(this, selectionMode_, on, &CardFocus::selectionModeChanged); }

void CardFocus::setOptionScrollOverlay(bool shown) {
  publishField(this, optionScrollOverlay_, shown, &CardFocus::optionScrollOverlayChanged);
}

void CardFocus::setVisibleOrder(const QList<QUuid>& ids) {
  publishField(this, visibleOrder_, ids, &CardFocus::visibleOrderChanged);
}

void CardFocus::setGridColumns(int columns) { publishField(this, gridColumns_, columns, &CardFocus::gridColumnsChanged); }

QList<QUuid> CardFocus::navigationOrder() const {
  if (!visibleOrder_.isEmpty()) return visibleOrder_;
  QList<QUuid> ids;
  ids.reserve(cards_.sessions().size());
  for (const CockpitSession* session : cards_.sessions()) ids.append(session->id());
  return ids;
}

std::optional<QUuid> CardFocus::cycle(int step) const {
  const QList<QUuid> order = navigationOrder();
  if (order.isEmpty() || step == 0) return std::nullopt;
  const qsizetype i = activeTerminal_ ? order.indexOf(*activeTerminal_) : -1;
  if (i < 0) return step > 0 ? order.first() : order.last();
  const qsizetype n = order.size();
  return order.at(((i + step) % n + n) % n);
}

std::optional<QUuid> CardFocus::neighbor(Move move) const {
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

void CardFocus::setActiveTerminal(const std::optional<QUuid>& id) {
  const CockpitSession* session = id ? cards_.card(*id) : nullptr;
  ChannelClient::focusedCwd = session ? std::optional<QString>(session->cwd()) : std::nullopt;
  publishField(this, activeTerminal_, id, &CardFocus::activeTerminalChanged);
}

void CardFocus::darTecladoAo(CockpitSession* session, int tentativas) {
  if (tentativas < 1) return;
  QPointer<CardFocus> self(this);
  QPointer<CockpitSession> target(session);
  QTimer::singleShot(0, this, [self, target, tentativas] {
    if (!self || !target) return;
    const TerminalFocus::Outcome outcome =
        self->giveKeyboard ? self->giveKeyboard(*target->terminal()) : TerminalFocus::Outcome::notMounted;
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

CockpitSession* CardFocus::sessionOwning(const QObject* responder) const {
  if (!responder) return nullptr;
  for (CockpitSession* session : cards_.sessions())
    if (session->terminal()->contains(responder)) return session;
  return nullptr;
}
