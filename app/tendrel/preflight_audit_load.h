// The preflight audit of a folder: its findings, and the whole audit run off the main thread
// after a fresh MCP listing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "tendrel/preflight_audit_snapshot.h"

namespace TendrelPreflightAudit {

QList<PreflightFinding> findings(const QList<InstructionFileAudit>& instructions,
                                 const QList<McpServerAudit>& mcpServers, const QList<PluginAudit>& plugins,
                                 const QList<SkillFileAudit>& skills,
                                 const std::optional<TendrelContextAudit>& contextAudit, bool cliFailed);

// The plugin list and each enabled plugin's details, one after the other; plugin names starting
// with "-" are never run. Blocking.
QList<PluginAudit> auditPlugins(const QString& claudePath, const QString& cwd, bool* failed);

// Main thread. Forces a new MCP snapshot of the folder, then scans and runs the plugin listings on
// the worker pool; `done` gets the audit on the main thread unless `context` goes first.
void load(const QString& cwd, const std::optional<QString>& claudePath,
          const std::optional<TendrelContextAudit>& contextAudit, QObject* context,
          std::function<void(const PreflightAuditSnapshot&)> done);

}  // namespace TendrelPreflightAudit
