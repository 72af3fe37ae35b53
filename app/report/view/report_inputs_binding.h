// The report store's inputs bound to the app's sources: the activity recorder, the usage
// history, the usage store's quota diagnostics, the work groups and the cockpit's live sessions (its
// live matching). `live`, `usage` and `groups` may be absent: no live names, no diagnostics, no
// groups. The work groups outlive every report.
#pragma once

#include "report/report_inputs.h"

class LiveMatching;
class SessionActivityRecorder;
class UsageHistoryStore;
class UsageStore;
class WorkGroupStore;

namespace ReportInputsBinding {

ReportInputs from(SessionActivityRecorder* activity, UsageHistoryStore* history, LiveMatching* live, UsageStore* usage,
                          WorkGroupStore* groups);

}  // namespace ReportInputsBinding
