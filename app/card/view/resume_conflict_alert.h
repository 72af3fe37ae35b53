// The question of ResumeConflict: a sheet naming the session and its process, modal to the app,
// with three buttons: fork (default, Return), take over (destructive), cancel (Escape).
#pragma once

#include <memory>

#include "card/resume_conflict.h"

class ConfirmationSheet;

namespace ResumeConflictAlert {

std::unique_ptr<ConfirmationSheet> makeAlert(const LiveSession& session);
// The answer of a finished alert.
ResumeConflict::Decision decisionOf(const ConfirmationSheet& alert);
// Shows the alert modally, in front of the active window, and returns the answer.
ResumeConflict::Decision ask(const LiveSession& session);
// Installs `ask` as ResumeConflict's question.
void install();

}  // namespace ResumeConflictAlert
