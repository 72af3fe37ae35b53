// What the session-query ops read besides the server's two caches: the user's session marks, the
// conflict detector's state, the work groups and their documents, the leases, the user's notes,
// the cockpit's cards and the clock. The cockpit parts answer nothing once the cockpit is gone.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "bridge/cockpit_card_facts.h"
#include "notes/scratchpad_indexer.h"

class ConflictState;
class LeaseStore;
class ScratchpadStore;
class SessionPrefs;
class WorkGroupStore;

struct SessionQueryNeighbours {
  const SessionPrefs* prefs = nullptr;
  const ConflictState* conflicts = nullptr;
  // The name of the first work group holding the session, if one does.
  std::function<std::optional<QString>(const QString& sessionId)> groupName;
  // The session ids the cockpit matched to its cards.
  std::function<std::optional<QSet<QString>>()> cockpitSessionIds;
  // The cockpit cards' note bindings.
  std::function<std::optional<QList<ScratchpadIndexer::Binding>>()> noteBindings;

  // The stores behind the group, notebook and lease ops, reached on first use; an op whose store
  // is missing answers as if it held nothing.
  std::function<WorkGroupStore*()> workGroups;
  std::function<LeaseStore*()> leases;
  std::function<const ScratchpadStore*()> notes;
  // Every cockpit card in display order, agents and drawer shells alike.
  std::function<std::optional<QList<CockpitCardFacts>>()> cockpitCards;
  // The card's last non-blank lines (nothing when not running or blank), and typing at its prompt
  // without a line end with the agent-typed window opened (false when not typed).
  std::function<std::optional<QString>(const QUuid& card, int maxLines, int maxChars)> terminalCapture;
  std::function<bool(const QUuid& card, const QString& text)> agentPaste;
  // The clock the lease ops stamp and count with, read afresh for each figure; none: the wall clock.
  std::function<QDateTime()> now;
};
