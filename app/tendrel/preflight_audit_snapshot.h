// What the preflight audit finds in a folder: its instruction files, the MCP servers the agent
// lists, the always-loaded plugins, the skill files, and the findings derived from them.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "tendrel/tendrel_context_audit.h"

struct InstructionFileAudit {
  enum class Kind { claudeMd, agentsMd };
  QString path;
  qint64 lineCount = 0;
  qint64 estimatedTokens = 0;  // characters ÷ 4, at least 1
  Kind kind = Kind::claudeMd;
  bool operator==(const InstructionFileAudit&) const = default;
};

struct McpServerAudit {
  enum class Status { connected, needsAuth, pending, disabled, unknown };
  QString name;
  QString detail;  // the rest of the listing line, trimmed
  Status status = Status::unknown;
  bool operator==(const McpServerAudit&) const = default;
};

struct PluginAudit {
  QString id;
  bool enabled = true;
  std::optional<qint64> alwaysOnTokens;
  bool operator==(const PluginAudit&) const = default;
};

struct SkillFileAudit {
  QString path;
  qint64 lineCount = 0;
  qint64 bodyChars = 0;
  bool hasReferencesDir = false;
  bool hasScriptsDir = false;
  bool operator==(const SkillFileAudit&) const = default;
};

struct PreflightFinding {
  enum class Kind {
    bothInstructionFiles, instructionFileLarge, instructionFileOverRecommended, manyMcpServers,
    heavyPlugin, skillSuspect, contextExcess, cliUnavailable
  };
  enum class Severity { info, warning };
  Kind kind = Kind::cliUnavailable;
  Severity severity = Severity::info;
  QString detail;

  static QString rawValue(Kind kind);
  QString id() const { return rawValue(kind) + QLatin1Char('|') + detail; }
  bool operator==(const PreflightFinding&) const = default;
};

struct PreflightAuditSnapshot {
  QList<InstructionFileAudit> instructions;
  QList<McpServerAudit> mcpServers;
  QList<PluginAudit> plugins;
  QList<SkillFileAudit> skills;
  QList<PreflightFinding> findings;
  std::optional<TendrelContextAudit> contextAudit;
  bool cliFailed = false;
  bool operator==(const PreflightAuditSnapshot&) const = default;
};
