// The preflight audit's readers: instruction files and skill files read as regular files only,
// their first 524,288 bytes, and the agent's MCP and plugin listings.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "tendrel/preflight_audit_snapshot.h"

namespace TendrelPreflightAudit {

inline constexpr qint64 fileReadLimit = 524288;

// The first 524,288 bytes as UTF-8, a sequence cut at that end dropped; none for an empty, unreadable
// or non-regular file or one that is not UTF-8.
std::optional<QString> readTextPrefix(const QString& path);
// Lines as `wc -l` counts them in a file whose every line ends: a line end (a CR LF pair being
// one) ends a line, so a final one adds none, and a last line without one still counts.
qint64 lineCount(const QString& text);

// CLAUDE.md, then AGENTS.md, directly in the folder.
QList<InstructionFileAudit> scanInstructions(const QString& cwd);
std::optional<SkillFileAudit> auditSkill(const QString& path);
// Every SKILL.md under <cwd>/.claude/skills and <home>/.claude/skills: hidden entries skipped,
// folder links not followed, each file once by its canonical path; sorted by path.
QList<SkillFileAudit> scanSkills(const QString& cwd, const QString& home);

QList<McpServerAudit> parseMcpList(const QString& output);
QList<QPair<QString, bool>> parsePluginListJSON(const QByteArray& bytes);
std::optional<qint64> parsePluginAlwaysOnTokens(const QString& text);

}  // namespace TendrelPreflightAudit
