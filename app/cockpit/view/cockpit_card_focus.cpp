#include "cockpit/view/cockpit_card_focus.h"

#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"

CockpitCardFocus::CockpitCardFocus(CockpitStore* store, std::function<QWidget*()> window)
    : later([](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); }),
      store_(store),
      window_(std::move(window)) {}

CockpitSession* CockpitCardFocus::card(const QUuid& id) const {
  for (CockpitSession* session : store_->registry().sessions())
    if (session->id() == id) return session;
  return nullptr;
}

CockpitSession* CockpitCardFocus::focusedSession() const {
  if (!store_) return nullptr;
  CockpitSession* found = nullptr;
  if (QWidget* window = window_ ? window_() : nullptr)
    if (QWidget* responder = window->focusWidget()) found = store_->focus().sessionOwning(responder);
  if (!found)
    for (CockpitSession* session : store_->registry().sessions()) {
      const QWidget* terminal = CardTerminalViews::shown(*session->terminal());
      if (terminal && terminal->window() && terminal->window()->focusWidget() == terminal) {
        found = session;
        break;
      }
    }
  if (!found && store_->focus().activeTerminal()) found = card(*store_->focus().activeTerminal());
  if (found && store_->focus().activeTerminal() != found->id()) store_->focus().setActiveTerminal(found->id());
  return found;
}

void CockpitCardFocus::focusCard(const std::optional<QUuid>& id) {
  QWidget* window = window_ ? window_() : nullptr;
  if (!id || !store_ || !window) return;
  CockpitSession* session = card(*id);
  if (!session) return;
  store_->layout().reveal(id);
  if (store_->layout().focused()) store_->layout().setFocused(id);
  auto takes = [](CockpitSession* card) {
    QWidget* terminal = card ? CardTerminalViews::shown(*card->terminal()) : nullptr;
    if (!terminal) return false;
    terminal->setFocus(Qt::OtherFocusReason);
    return terminal->window() && terminal->window()->focusWidget() == terminal;
  };
  if (takes(session)) return;
  store_->focus().setActiveTerminal(id);
  // The grid may still be placing the card: its terminal is asked once more.
  QPointer<CockpitStore> store = store_;
  QPointer<CockpitSession> target = session;
  std::function<QWidget*()> windowOf = window_;
  later(kRefocusDelayMs, [store, target, windowOf, takes, id] {
    if (!store || !target || !windowOf || !windowOf()) return;
    if (!takes(target)) store->focus().setActiveTerminal(id);
  });
}
