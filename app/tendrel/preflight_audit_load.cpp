#include "tendrel/preflight_audit_load.h"

#include <QFileInfo>
#include <QPointer>

#include "kit/paths.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/tendrel_cli_run.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_usage_format.h"
#include "worktrees/git_tool_runner.h"

namespace TendrelPreflightAudit {
namespace {

using FindingKind = PreflightFinding::Kind;
using FindingSeverity = PreflightFinding::Severity;
constexpr std::chrono::milliseconds kPluginTimeout{8000};

QString pluginName(const QString& id) {
  const QStringList pieces = id.split(QLatin1Char('@'), Qt::SkipEmptyParts);
  return pieces.isEmpty() ? id : pieces.first();
}

std::optional<PreflightFinding> contextExcess(const std::optional<TendrelContextAudit>& audit) {
  if (!audit || !audit->excess || *audit->excess < 1) return std::nullopt;
  QString detail = TendrelUsageFormat::tokens(*audit->excess);
  if (audit->floor) detail += QStringLiteral(" vs ") + TendrelUsageFormat::tokens(*audit->floor);
  if (audit->excessCost) detail += QStringLiteral(" \u00B7 ~") + TendrelUsageFormat::cost(*audit->excessCost);
  return PreflightFinding{FindingKind::contextExcess, FindingSeverity::warning, detail};
}

}  // namespace

QList<PreflightFinding> findings(const QList<InstructionFileAudit>& instructions,
                                 const QList<McpServerAudit>& mcpServers, const QList<PluginAudit>& plugins,
                                 const QList<SkillFileAudit>& skills,
                                 const std::optional<TendrelContextAudit>& contextAudit, bool cliFailed) {
  QList<PreflightFinding> found;
  if (cliFailed) found.append({FindingKind::cliUnavailable, FindingSeverity::info, QStringLiteral("claude")});
  const auto has = [&](InstructionFileAudit::Kind kind) {
    return std::any_of(instructions.begin(), instructions.end(), [&](const auto& file) { return file.kind == kind; });
  };
  if (has(InstructionFileAudit::Kind::claudeMd) && has(InstructionFileAudit::Kind::agentsMd))
    found.append({FindingKind::bothInstructionFiles, FindingSeverity::warning, QStringLiteral("CLAUDE.md+AGENTS.md")});
  for (const InstructionFileAudit& file : instructions) {
    const QString detail = QFileInfo(file.path).fileName() + QLatin1Char(':') + QString::number(file.lineCount);
    if (file.lineCount >= 501) found.append({FindingKind::instructionFileLarge, FindingSeverity::warning, detail});
    else if (file.lineCount >= 201) found.append({FindingKind::instructionFileOverRecommended, FindingSeverity::info, detail});
  }
  if (mcpServers.size() >= 4)
    found.append({FindingKind::manyMcpServers, FindingSeverity::warning, QString::number(mcpServers.size())});
  for (const PluginAudit& plugin : plugins)
    if (plugin.enabled && plugin.alwaysOnTokens && *plugin.alwaysOnTokens > 0)
      found.append({FindingKind::heavyPlugin, FindingSeverity::warning, plugin.id + QLatin1Char(':') + QString::number(*plugin.alwaysOnTokens)});
  for (const SkillFileAudit& skill : skills)
    if (skill.lineCount > 300 || (!skill.hasReferencesDir && skill.bodyChars > 8000))
      found.append({FindingKind::skillSuspect, FindingSeverity::info, skill.path});
  if (const auto excess = contextExcess(contextAudit)) found.append(*excess);
  return found;
}

QList<PluginAudit> auditPlugins(const QString& claudePath, const QString& cwd, bool* failed) {
  const CliRun list = runClaude(claudePath, cwd, {QStringLiteral("plugin"), QStringLiteral("list"), QStringLiteral("--json")},
                                std::nullopt, kPluginTimeout);
  if (list.status != 0) {
    *failed = true;
    return {};
  }
  QList<PluginAudit> plugins;
  for (const auto& [id, enabled] : parsePluginListJSON(list.out.toUtf8())) {
    if (!enabled) continue;
    PluginAudit plugin{id, true, std::nullopt};
    const QString name = pluginName(id);
    // An argument that starts with "-" would be read as an option of the agent.
    if (!name.startsWith(QLatin1Char('-'))) {
      const CliRun details = runClaude(claudePath, cwd, {QStringLiteral("plugin"), QStringLiteral("details"), name},
                                       std::nullopt, kPluginTimeout);
      if (details.status == 0) plugin.alwaysOnTokens = parsePluginAlwaysOnTokens(details.out);
    }
    plugins.append(plugin);
  }
  return plugins;
}

void load(const QString& cwd, const std::optional<QString>& claudePath,
          const std::optional<TendrelContextAudit>& contextAudit, QObject* context,
          std::function<void(const PreflightAuditSnapshot&)> done) {
  QPointer<QObject> guard(context);
  TendrelMcpEnvironment::shared().snapshot(
      cwd, claudePath, true, [=](const TendrelMcpEnvironment::Snapshot& snapshot) {
        if (!guard) return;
        GitWorktrees::offload(
            guard.data(),
            [=] {
              PreflightAuditSnapshot audit;
              audit.instructions = scanInstructions(cwd);
              audit.skills = scanSkills(cwd, Paths::home());
              audit.contextAudit = contextAudit;
              if (!claudePath) {
                audit.cliFailed = true;
              } else {
                audit.cliFailed = snapshot.listFailed;
                if (!snapshot.listFailed) audit.mcpServers = parseMcpList(snapshot.listOutput);
                audit.plugins = auditPlugins(*claudePath, cwd, &audit.cliFailed);
              }
              audit.findings = findings(audit.instructions, audit.mcpServers, audit.plugins, audit.skills,
                                        audit.contextAudit, audit.cliFailed);
              return audit;
            },
            done);
      });
}

}  // namespace TendrelPreflightAudit
