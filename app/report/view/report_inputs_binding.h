// The report store's inputs bound to the app's sources: the activity recorder, the usage
// history, the usage store's quota diagnostics, the shared work groups and the cockpit's live
// sessions (its live matching). `live` and `usage` may be absent: no live names, no diagnostics.
#pragma once

#include "report/report_inputs.h"

class LiveMatching;
class SessionActivityRecorder;
class UsageHistoryStore;
class UsageStore;

namespace ReportInputsBinding {

ReportInputs from(SessionActivityRecorder* activity, UsageHistoryStore* history, LiveMatching* live, UsageStore* usage);

}  // namespace ReportInputsBinding
