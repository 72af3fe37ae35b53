// The question of ResumeConflict: a warning alert naming the session and its process, with three
// buttons: fork (default, Return), take over, cancel (Escape).
#pragma once

#include <memory>

#include "card/resume_conflict.h"

class QMessageBox;

namespace ResumeConflictAlert {

std::unique_ptr<QMessageBox> makeAlert(const LiveSession& session);
// The answer of a finished alert.
ResumeConflict::Decision decisionOf(const QMessageBox& alert);
// Shows the alert modally, in front of the active window, and returns the answer.
ResumeConflict::Decision ask(const LiveSession& session);
// Installs `ask` as ResumeConflict's question.
void install();

}  // namespace ResumeConflictAlert
