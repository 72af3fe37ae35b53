#include "report/view/report_wiring.h"

#include <QPointer>

#include "cockpit/live_matching.h"
#include "report/report_store.h"
#include "report/session_activity_recorder.h"
#include "report/view/report_inputs_binding.h"
#include "report/view/report_tab_page.h"
#include "usage/usage_store.h"

namespace ReportWiring {

std::function<QWidget*(QWidget* parent)> pageMaker(LiveMatching& live, UsageStore* usage, WorkGroupStore& groups) {
  return [matching = QPointer<LiveMatching>(&live), plan = QPointer<UsageStore>(usage),
          groups = &groups](QWidget* parent) -> QWidget* {
    UsageHistoryStore* history = plan ? plan->history() : nullptr;
    SessionActivityRecorder* activity = matching ? matching->activity() : nullptr;
    SessionActivityRecorder* own = activity ? nullptr : new SessionActivityRecorder();
    auto* store = new ReportStore(ReportInputsBinding::from(activity ? activity : own, history, matching, plan, groups));
    if (own) own->setParent(store);
    auto* page = new ReportTabPage(store, history, parent);
    store->setParent(page);
    return page;
  };
}

}  // namespace ReportWiring
