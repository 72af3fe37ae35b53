#include "cockpit/view/cockpit_wiring.h"

#include <QPointer>

#include "actuation/drag_watch.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_links.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "decisions/app_state.h"
#include "fleet/fleet_waiting_count.h"
#include "keepawake/view/sleep_guard_lock_overlay_controller.h"
#include "live/session_pipeline.h"
#include "platform/x11/x11_key_input_layer.h"
#include "report/activity_world.h"
#include "report/session_activity_recorder.h"
#include "screen/full_screen_stills.h"

namespace CockpitWiring {

WiringUndo wire(Parts parts) {
  CockpitOverlayController& overlay = parts.overlay;
  CockpitStore& store = overlay.store();
  // The cockpit's keys read characters at the layout's first level, through the one X layer.
  overlay.setFirstLevelText([keys = &parts.keys](int keycode) { return keys->firstLevelText(keycode); });
  // The window's card page, made at the first show, reads these two.
  overlay.setViewStores({parts.prefs, parts.conflicts});
  // After the store bound its sleep guard to the lock: the border chains onto that callback.
  parts.lockBorder.install(store.powerHold());
  parts.picker.storeProvider = [overlay = &overlay] { return &overlay->store(); };
  parts.picker.composited = &FullScreenStills::composited;
  parts.picker.captureStill = &FullScreenStills::capture;
  store.links().connectPipeline(parts.pipeline);
  // The cockpit store reads the open decisions of the cards' sessions.
  store.fleet().setAppState(&parts.appState);
  store.finishNotices().revealCockpit = std::move(parts.openCockpit);
  store.finishNotices().openMegaphoneConfig = std::move(parts.openMegaphoneConfig);
  overlay.slots.makeReportPage = std::move(parts.makeReportPage);
  overlay.slots.openMobilePairing = std::move(parts.openMobilePairing);
  DragWatch& drag = overlay.dragWatch();
  drag.onOptionDrag = std::move(parts.revealForDrag);
  drag.start(&parts.keys);
  return [overlay = &overlay, picker = &parts.picker] {
    overlay->store().finishNotices().revealCockpit = nullptr;
    overlay->store().finishNotices().openMegaphoneConfig = nullptr;
    overlay->slots.makeReportPage = nullptr;
    overlay->slots.openMobilePairing = nullptr;
    overlay->dragWatch().onOptionDrag = [] {};
    picker->storeProvider = nullptr;
  };
}

std::function<bool()> pickerTakesEscape(CockpitPickerController& picker) {
  return [picker = &picker] {
    if (!picker->isOpen()) return false;
    picker->escapeNoticed();
    return true;
  };
}

void trackActivity(CockpitOverlayController& overlay, SessionActivityRecorder& recorder, AppState& appState,
                   FleetWaitingCount& waiting) {
  // The cockpit store's ticks read the live totals of its cards' sessions from here on.
  overlay.store().live().setActivity(&recorder);
  overlay.setActivity(&recorder);
  const QPointer<CockpitStore> store(&overlay.store());
  const QPointer<AppState> state(&appState);
  const QPointer<FleetWaitingCount> count(&waiting);
  recorder.start(
      SessionRegistry(),
      [store, state] {
        if (!store || !state) return SessionActivityRecorder::World{};
        return SessionActivityRecorder::World{store->live().ourPids(), ActivityWorld::pendingTools(state->pending())};
      },
      [count](const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending) {
        if (count) count->setCount(ActivityWorld::waitingCount(live, ourPids, pending));
      });
}

}  // namespace CockpitWiring
