// The instructions the session advisor gives the model ahead of one session's accounting: what
// the numbers are, the question to answer, the ground rules and the answer's format, ending with
// the language to respond in.
#pragma once

#include <QString>

#include "kit/ui_language.h"

namespace SessionAdvisorInstructions {

// The twelve lines joined by line feeds, followed by `languageName` and a full stop.
QString text(const QString& languageName);
// The instructions in the interface language in force (main thread).
QString current();

}  // namespace SessionAdvisorInstructions
