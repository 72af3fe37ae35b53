#include "cockpit/view/cockpit_pending_binding.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_fleet.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_pending_overlay.h"
#include "decisions/app_state.h"
#include "kit/debug_log.h"

CockpitPendingOverlay* CockpitPendingBinding::attach(CockpitStore* store, CockpitSession* session, CockpitCardView* card) {
  auto* overlay = new CockpitPendingOverlay;
  card->setPendingOverlay(overlay);
  auto* binding = new CockpitPendingBinding(store, session, card, overlay);
  binding->refresh();
  return overlay;
}

CockpitPendingBinding::CockpitPendingBinding(CockpitStore* store, CockpitSession* session, CockpitCardView* card,
                                             CockpitPendingOverlay* overlay)
    : QObject(overlay), store_(store), session_(session), card_(card), overlay_(overlay) {
  connect(&store->fleet(), &CardFleet::appStateChanged, this, &CockpitPendingBinding::refresh);
  connect(&store->live(), &LiveMatching::resolvedChanged, this, &CockpitPendingBinding::refresh);
  card->installEventFilter(this);
  overlay->installEventFilter(this);
}

void CockpitPendingBinding::followAppState() {
  AppState* now = store_ ? store_->fleet().appState() : nullptr;
  if (now == appState_) return;
  if (appState_) disconnect(appState_, nullptr, this, nullptr);
  appState_ = now;
  if (appState_) connect(appState_, &AppState::pendingChanged, this, &CockpitPendingBinding::refresh);
}

void CockpitPendingBinding::refresh() {
  followAppState();
  auto* card = qobject_cast<CockpitCardView*>(card_.data());
  auto* overlay = qobject_cast<CockpitPendingOverlay*>(overlay_.data());
  if (!overlay || !store_ || !session_ || !card) return;
  const std::optional<double> height = card->proposedHeight();
  const bool compact = height && *height < kCompactBelowHeight;
  overlay->present(store_->fleet().pendingDecision(*session_), store_->fleet().appState(), compact);
}

bool CockpitPendingBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == card_ && event->type() == QEvent::Resize) refresh();
  const QEvent::Type type = event->type();
  // Where the answer buttons are on the screen once the card has placed the panel (the
  // running-app checks click them): told again whenever the panel moves or resizes.
  if (watched == overlay_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
    QTimer::singleShot(0, this, &CockpitPendingBinding::logButtons);
  return false;
}

void CockpitPendingBinding::logButtons() {
  auto* overlay = qobject_cast<CockpitPendingOverlay*>(overlay_.data());
  if (!overlay || !overlay->isVisible() || !overlay->decision()) return;
  QStringList centres;
  for (QPushButton* button : overlay->buttons()) {
    const QPoint at = button->mapToGlobal(button->rect().center());
    centres.append(QStringLiteral("%1=%2,%3").arg(button->text()).arg(at.x()).arg(at.y()));
  }
  const QString told = centres.join(QLatin1Char(';'));
  if (told == loggedButtons_) return;
  loggedButtons_ = told;
  DebugLog::event(QStringLiteral("cockpit_pending_shown"),
                  {{QStringLiteral("id"), overlay->decision()->id.toString(QUuid::WithoutBraces)},
                   {QStringLiteral("buttons"), told}});
}
