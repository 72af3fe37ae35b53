// Resuming a past agent session in a card while that session still runs in another agent
// process: the user chooses to fork it, take it over (end the running process first) or cancel.
// The question is the alert the owner installs (card/view/resume_conflict_alert.h). Main thread
// only.
#pragma once

#include <QString>
#include <functional>

#include "live/live_session.h"

namespace ResumeConflict {

enum class Decision { fork, takeOver, cancel };

// The question about `session`, asked modally: the user's answer.
using Ask = std::function<Decision(const LiveSession& session)>;
// Installed once by the owner; without one every question is answered cancel.
void setAsk(Ask ask);
Decision ask(const LiveSession& session);

// Asks the live process to end (SIGTERM) and checks every 100 ms for up to `timeoutSeconds`;
// `done(true)` once it is gone. The process's identity (pid and start time) is checked again just
// before the signal: a pid now used by another process counts as gone and is never signalled. A
// process that cannot be signalled (another user's) gives `done(false)`, never "gone".
// Returns at once; `done` runs later on the main thread (at once when nothing is to be signalled).
void terminate(const LiveSession& session, double timeoutSeconds, std::function<void(bool gone)> done);

}  // namespace ResumeConflict
