#include "browser/session_advisor_instructions.h"

#include <QStringList>

#include "kit/localization_manager.h"
#include "usage/usage_advisor_instructions.h"

namespace SessionAdvisorInstructions {

QString text(const QString& languageName) {
  static const QStringList lines{
      QStringLiteral("You are looking at the accounting of a single Claude Code session, as JSON. The keys are in "
                     "Portuguese; the numbers are token counts, US dollars and turn counts. Nothing here is "
                     "conversation content \u2014 you cannot see what was discussed, and you should not guess."),
      QString(),
      QStringLiteral("Answer one question: why did this session cost what it cost, and what would make the next one "
                     "like it cheaper?"),
      QString(),
      QStringLiteral("Ground rules:"),
      QStringLiteral("- Work only from the numbers given. Never invent a figure that is not in the data."),
      QStringLiteral("- A `usd` of null means at least one turn used a model with no price on file. Say the cost is "
                     "unknown for that slice; do not treat null as zero."),
      QStringLiteral("- The biggest levers are usually, in order: effort level, session length (prompt grows with "
                     "every turn because the API is stateless), model choice, and subagent fan-out. Point at "
                     "whichever the data actually supports."),
      QStringLiteral("- `mcp` has no attributable dollar cost by design. You may talk about how much context its "
                     "results injected, but never assign it a dollar amount."),
      QStringLiteral("- If the session is small or short, say so plainly and keep the answer to two sentences. Not "
                     "every session deserves advice."),
      QString(),
      QStringLiteral("Format: markdown, at most 200 words, no headings, no preamble. Lead with the single biggest cost "
                     "driver. Respond in "),
  };
  return lines.join(u'\n') + languageName + u'.';
}

QString current() {
  return text(UsageAdvisorInstructions::languageName(LocalizationManager::shared().currentLanguage()));
}

}  // namespace SessionAdvisorInstructions
