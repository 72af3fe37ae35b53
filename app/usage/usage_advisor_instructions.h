// The instructions the usage advisor gives the model: how to read the usage dataset against the
// plan's quota, the rules of numeric rigour, and the answer's format and language.
#pragma once

#include <QString>

#include "kit/ui_language.h"

namespace UsageAdvisorInstructions {

// The 54 lines joined by line feeds, no final line feed, asking for an answer in `languageName`.
QString text(const QString& languageName);
// "Brazilian Portuguese" for Portuguese, "English" otherwise.
QString languageName(UILanguage language);
// The instructions in the interface language in force.
QString current();

}  // namespace UsageAdvisorInstructions
