// The one prompt that starts a new agent where a prior session stopped: it points at the prior
// session's saved transcript or, when none is known, carries a cleaned and bounded capture of the
// prior card's terminal, with the last prompt and answer as hints. Character counts are
// user-perceived characters (a CR LF pair is one). The texts sent to the agent are fixed English.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class AgentSessionContinuationMode { focused, full };

struct AgentSessionContinuationSource {
  std::optional<QString> sessionTitle;
  std::optional<QString> cwd;
  std::optional<QString> transcriptPath;
  QString capturedText;
  std::optional<QString> lastPrompt;
  std::optional<QString> lastAssistantMessage;
};

namespace AgentSessionContinuation {

// Only the last this many characters of a capture are looked at.
constexpr qsizetype kCaptureWindow = 144'000;
// The capture in a prompt never exceeds this many characters.
constexpr qsizetype kContextBudget = 36'000;

QString rawValue(AgentSessionContinuationMode mode);
std::optional<AgentSessionContinuationMode> modeFromRaw(const QString& raw);

// A transcript path that is not blank.
bool hasFullContext(const AgentSessionContinuationSource& source);
// The prompt, or nothing when the mode cannot be served.
std::optional<QString> buildPrompt(const AgentSessionContinuationSource& source, AgentSessionContinuationMode mode);
// Terminal capture without escape sequences and control characters, at most two empty lines in a
// row, trimmed.
QString cleanAgentSessionForkTranscript(const QString& text);
// At most kContextBudget characters: a longer text becomes a header and its tail.
QString trimToContextBudget(const QString& text);
// Backticks, one more than the longest run in `text`, at least three.
QString markdownFence(const QString& text);

}  // namespace AgentSessionContinuation
