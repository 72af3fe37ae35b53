// How the preflight sheet sorts an audit into its three blocks (MCP servers, instruction files,
// skills), when each block shows, and the interface-text keys of findings and hazards. Pure; any
// thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "tendrel/preflight_audit_snapshot.h"
#include "tendrel/tendrel_hazard.h"

namespace PreflightAuditBlocks {

using Kind = PreflightFinding::Kind;

// cliUnavailable, manyMcpServers, heavyPlugin.
const QList<Kind>& mcpFindingKinds();
// bothInstructionFiles, instructionFileLarge, instructionFileOverRecommended.
const QList<Kind>& instructionFindingKinds();
// skillSuspect. (contextExcess is in no block: the context comparison shows it.)
const QList<Kind>& skillFindingKinds();

// The snapshot's findings of these kinds, in the snapshot's order.
QList<PreflightFinding> findingsOf(const PreflightAuditSnapshot& snapshot, const QList<Kind>& kinds);

// The context comparison has something to show: an audit with a prefix of at least 1 and a floor.
bool showsContextCompare(const std::optional<TendrelContextAudit>& audit);
bool showsMcpBlock(const PreflightAuditSnapshot& snapshot);
bool showsInstructionsBlock(const PreflightAuditSnapshot& snapshot);
// A ticked server whose status is not connected: the "unplugged" warning shows.
bool warnsUnplugged(const PreflightAuditSnapshot& snapshot, const QHash<QString, bool>& enabled);

// "Preflight Finding <kind>" and "Preflight Hazard <kind>".
QString findingKey(Kind kind);
QString hazardKey(TendrelHazard::Kind kind);

}  // namespace PreflightAuditBlocks
