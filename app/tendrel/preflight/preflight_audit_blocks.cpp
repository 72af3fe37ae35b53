#include "tendrel/preflight/preflight_audit_blocks.h"

namespace PreflightAuditBlocks {

const QList<Kind>& mcpFindingKinds() {
  static const QList<Kind> kinds{Kind::cliUnavailable, Kind::manyMcpServers, Kind::heavyPlugin};
  return kinds;
}

const QList<Kind>& instructionFindingKinds() {
  static const QList<Kind> kinds{Kind::bothInstructionFiles, Kind::instructionFileLarge,
                                 Kind::instructionFileOverRecommended};
  return kinds;
}

const QList<Kind>& skillFindingKinds() {
  static const QList<Kind> kinds{Kind::skillSuspect};
  return kinds;
}

QList<PreflightFinding> findingsOf(const PreflightAuditSnapshot& snapshot, const QList<Kind>& kinds) {
  QList<PreflightFinding> found;
  for (const PreflightFinding& finding : snapshot.findings)
    if (kinds.contains(finding.kind)) found << finding;
  return found;
}

bool showsContextCompare(const std::optional<TendrelContextAudit>& audit) {
  return audit && audit->initialPrefix >= 1 && audit->floor.has_value();
}

bool showsMcpBlock(const PreflightAuditSnapshot& snapshot) {
  return !snapshot.mcpServers.isEmpty() || !findingsOf(snapshot, mcpFindingKinds()).isEmpty();
}

bool showsInstructionsBlock(const PreflightAuditSnapshot& snapshot) {
  return !findingsOf(snapshot, instructionFindingKinds()).isEmpty() || showsContextCompare(snapshot.contextAudit) ||
         !snapshot.instructions.isEmpty();
}

bool warnsUnplugged(const PreflightAuditSnapshot& snapshot, const QHash<QString, bool>& enabled) {
  for (const McpServerAudit& server : snapshot.mcpServers)
    if (server.status != McpServerAudit::Status::connected && enabled.value(server.name, false)) return true;
  return false;
}

QString findingKey(Kind kind) { return QStringLiteral("Preflight Finding ") + PreflightFinding::rawValue(kind); }

QString hazardKey(TendrelHazard::Kind kind) { return QStringLiteral("Preflight Hazard ") + TendrelHazard::rawValue(kind); }

}  // namespace PreflightAuditBlocks
