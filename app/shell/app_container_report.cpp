// The Report tab: its page, made the first time the tab is chosen, keeps the window's one report
// store over the cockpit store's activity recorder (or one of its own on the default folder that
// only reads), the usage history, the cockpit store and the usage store.
#include "shell/app_container.h"

#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "shell/report_inputs_binding.h"
#include "report/report_store.h"
#include "report/session_activity_recorder.h"
#include "report/view/report_tab_page.h"
#include "usage/usage_store.h"

void AppContainer::installReportPage() {
  cockpitOverlay_->slots.makeReportPage = [this](QWidget* parent) -> QWidget* {
    CockpitStore* cockpit = &cockpitOverlay_->store();
    UsageHistoryStore* history = usage_ ? usage_->history() : nullptr;
    SessionActivityRecorder* activity = cockpit->live().activity();
    SessionActivityRecorder* own = activity ? nullptr : new SessionActivityRecorder();
    auto* store = new ReportStore(ReportInputsBinding::from(activity ? activity : own, history, cockpit, usage_.get()));
    if (own) own->setParent(store);
    auto* page = new ReportTabPage(store, history, parent);
    store->setParent(page);
    return page;
  };
}
