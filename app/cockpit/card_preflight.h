// A supervised card's launch waits for its preflight sheet: this part gives the sheet the hazards
// of the environment the card will start with, the warm cards of the same folder it could fork and
// the folder's context audit, and starts the card once the user confirms.
//
// Main thread only. The waiting request is CardBirths::pendingPreflight.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

#include "tendrel/ambrel_config.h"
#include "tendrel/tendrel_context_audit.h"
#include "tendrel/tendrel_fork_candidate.h"
#include "tendrel/tendrel_hazard.h"
#include "tendrel/tendrel_preflight_request.h"

class CardBirths;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;
class ContextProfiles;
class LiveMatching;

class CardPreflight : public QObject {
  Q_OBJECT
 public:
  CardPreflight(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
                ContextProfiles& context, CockpitPersistence& persistence, QObject* parent = nullptr);

  // The hazards of the environment the card would start with (the app's own with the card's
  // vaults resolved over it, as its launch does) and `model`: the folder's remembered vaults
  // without gateway vaults, or, for a fork, the source card's vaults.
  QList<TendrelHazard> preflightHazards(const TendrelPreflightRequest& request, const std::optional<QString>& model,
                                        const std::optional<QUuid>& forkingFrom = std::nullopt) const;
  // The environment those hazards are read from, which is the one the confirmed card launches with.
  QMap<QString, QString> preflightEnvironment(const TendrelPreflightRequest& request,
                                              const std::optional<QUuid>& forkingFrom = std::nullopt) const;
  // The agent cards of exactly `cwd` whose session can be forked and whose cache is still warm at
  // `now`, the latest to go cold first.
  QList<TendrelForkCandidate> forkCandidates(const QString& cwd, const QDateTime& now) const;
  // The starting context of `cwd` against the user's other projects; none without a profile with
  // a positive median turn count.
  std::optional<TendrelContextAudit> preflightContextAudit(const QString& cwd) const;
  // Starts the waiting request's card with `config`, fresh or forking the live session of the
  // card `forkingFrom` (fresh when that card or its live session is gone); nothing without a
  // waiting request. The card opens first, in full view, focused in the active workspace.
  void confirmPreflight(const AmbrelConfig& config, const std::optional<QUuid>& forkingFrom = std::nullopt);

 private:
  CardRegistry& cards_;
  LiveMatching& live_;
  CockpitLayoutState& layout_;
  CardBirths& births_;
  ContextProfiles& context_;
  CockpitPersistence& persistence_;
};
