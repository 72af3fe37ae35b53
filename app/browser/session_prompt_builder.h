// The text written to an agent when the user drops one session card onto another: a short context
// block about the dragged session, two line feeds, then the request as the user typed it.
//
// The quoted fields (name, project, folder, title, address) come from other agents and from
// transcripts, so none of them can add a line: in every field a line break or other control
// character becomes one space, and the address is written as a JSON string literal. The typed
// request is left exactly as typed. Pure: no widget, no disk; any thread.
#pragma once

#include <QString>

struct SessionCard;

namespace SessionPromptBuilder {

inline constexpr auto kContextLine = "[Context: this request concerns another Claude Code session.]";
inline constexpr auto kUnreachableLine = "- It is not reachable by message right now; work from the context above.";

QString build(const SessionCard& origin, const QString& text);

// `field` on one line: each line break (U+2028 and U+2029 included) and control character is one space.
QString oneLine(const QString& field);
// `text` as a JSON string literal, quotes included.
QString jsonLiteral(const QString& text);

}  // namespace SessionPromptBuilder
