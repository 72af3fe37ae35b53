#include "navigation/view/reorder/navigator_sidebar_drag.h"

#include <QPointer>

#include "card/cockpit_session.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/reorder/navigator_drop_performer.h"
#include "navigation/navigator_cockpit_parts.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

NavigatorSidebarDrag::NavigatorSidebarDrag(Inputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)) {
  reset_.setSingleShot(true);
  reset_.setTimerType(Qt::PreciseTimer);
  reset_.setInterval(resetMs);
  connect(&reset_, &QTimer::timeout, this, [this] {
    dragging_->reset();
    setSlot(std::nullopt);
  });
  release_.setSingleShot(true);
  release_.setTimerType(Qt::PreciseTimer);
  release_.setInterval(releaseMs);
  connect(&release_, &QTimer::timeout, this, [this] {
    if (NavigatorDropRules::releaseClears(slot_, releaseRowId_)) setSlot(std::nullopt);
  });
}

void NavigatorSidebarDrag::setSlot(const std::optional<NavigatorDropSlot>& slot) {
  if (slot == slot_) return;
  slot_ = slot;
  ++slotWrites_;
  Q_EMIT slotChanged();
}

void NavigatorSidebarDrag::begin(const NavigatorDragPayload& payload) {
  *dragging_ = payload;
  reset_.start();  // a running reset starts over
}

void NavigatorSidebarDrag::end() {
  reset_.stop();
  release_.stop();
  dragging_->reset();
  setSlot(std::nullopt);
}

bool NavigatorSidebarDrag::accepts(const NavigatorDragPayload& payload, const NavigatorRow& row) const {
  return NavigatorDropRules::aceitaSolta(payload, row, inputs_.cards);
}

NavigatorDropRules::Accepts NavigatorSidebarDrag::acceptsDragged() const {
  const NavigatorDragPayload payload = **dragging_;
  return [this, payload](const NavigatorRow& row) { return accepts(payload, row); };
}

void NavigatorSidebarDrag::propose(const NavigatorDropProbe& probe) {
  if (!*dragging_ || !inputs_.rows) return;
  setSlot(NavigatorDropRules::proposeDropSlot(slot_, probe, inputs_.rows(), acceptsDragged()));
}

void NavigatorSidebarDrag::release(const QString& rowId) {
  releaseRowId_ = rowId;
  release_.start();  // a pending release starts over, now for this row
}

void NavigatorSidebarDrag::drop(const NavigatorDragPayload& payload) {
  if (!inputs_.rows) return;
  const std::optional<NavigatorDropCall> call = NavigatorDropRules::dropCall(
      payload, slot_, inputs_.rows(), [this, payload](const NavigatorRow& row) { return accepts(payload, row); });
  if (!call) return;
  reset_.stop();
  release_.stop();
  setSlot(std::nullopt);
  if (inputs_.perform) inputs_.perform(*call);
}

NavigatorRowDrag NavigatorSidebarDrag::rowDrag(const NavigatorDragPayload& payload, const QString& label) {
  const QPointer<NavigatorSidebarDrag> self(this);
  return {payload, label,
          [self](const NavigatorDragPayload& dragged) {
            if (self) self->begin(dragged);
          },
          [self] {
            if (self) self->end();
          }};
}

NavigatorReorderDropDelegate NavigatorSidebarDrag::delegateFor(const QString& rowId, double height,
                                                              std::function<std::optional<NavigatorRow>()> row) {
  const QPointer<NavigatorSidebarDrag> self(this);
  NavigatorReorderDropDelegate delegate;
  delegate.rowId = rowId;
  delegate.height = height;
  delegate.accepts = [self, row](const NavigatorDragPayload& payload) {
    const std::optional<NavigatorRow> listed = row ? row() : std::nullopt;
    return self && listed && self->accepts(payload, *listed);
  };
  delegate.perform = [self](const NavigatorDragPayload& payload) {
    if (self) self->drop(payload);
  };
  delegate.propose = [self](const NavigatorDropProbe& probe) {
    if (self) self->propose(probe);
  };
  delegate.release = [self](const QString& id) {
    if (self) self->release(id);
  };
  delegate.dragging = dragging_;
  return delegate;
}

std::unique_ptr<NavigatorSidebarDrag> NavigatorSidebarDrag::overCockpit(const NavigatorCockpitParts& cockpit,
                                                                     WorktreeStore* worktrees,
                                                                     std::function<const QList<NavigatorRow>&()> rows,
                                                                     std::function<NavigatorFilters()> filters) {
  const QPointer<CardRegistry> registry = cockpit.registry;
  const QPointer<LiveMatching> live = cockpit.live;
  const QPointer<CardLifecycle> lifecycle = cockpit.lifecycle;
  const auto cwd = [live](const CockpitSession& card) { return live ? live->liveCwd(card) : card.cwd(); };
  NavigatorDropCards cards{[registry](const QUuid& id) -> const CockpitSession* {
                             return registry ? registry->sessionIndex().value(id).data() : nullptr;
                           },
                           cwd};
  const QPointer<WorktreeStore> store = worktrees;
  NavigatorDropPerformer performer({
      cockpit.stores ? &cockpit.stores->workspaces : nullptr,
      [store] { return store ? store->repos() : QList<RepoGroup>(); },
      [lifecycle](const QUuid& id, const QUuid& target, bool after) {
        return lifecycle && lifecycle->reorderSession(id, target, after);
      },
      [registry, filters, cwd] {
        return registry ? NavigatorFilterLogic::sessions(registry->sessions(), filters(), cwd) : QList<CockpitSession*>();
      },
      cwd,
  });
  return std::make_unique<NavigatorSidebarDrag>(
      Inputs{std::move(rows), std::move(cards), [performer](const NavigatorDropCall& call) { performer.perform(call); }});
}
