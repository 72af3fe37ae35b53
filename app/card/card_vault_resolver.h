// Keeps one card's vault resolution: the card's folder, launch group, vault ids and model choice
// resolved over the user's vaults, workspaces and work groups (the stores it is handed; none: an
// empty resolution). It resolves again only when
// one of those changes (coalesced to one pass per turn of the event loop), never on the cockpit's
// tick; every reader of the card (its model control, its vault menu, its overflow menu) reads the
// same resolution from here.
//
// Main thread only. `resolvedAgain` follows each pass; the resolution stays valid after the
// session has gone (its last value).
#pragma once

#include <QObject>
#include <QPointer>

#include "gateways/card_vault_resolution.h"

class CockpitSession;
struct UserStores;

class CardVaultResolver : public QObject {
  Q_OBJECT
 public:
  // `stores` outlive the resolver.
  CardVaultResolver(CockpitSession* session, const UserStores* stores, QObject* parent = nullptr);

  const UserStores* stores() const { return stores_; }

  const CardVaultResolution& resolution() const { return resolution_; }
  // Resolves now.
  void update();
  // How many resolutions ran (tests and the benchmark check that a tick runs none).
  int resolutions() const { return resolutions_; }

 Q_SIGNALS:
  void resolvedAgain();

 private:
  void schedule();

  QPointer<CockpitSession> session_;
  const UserStores* stores_;
  CardVaultResolution resolution_;
  int resolutions_ = 0;
  bool queued_ = false;
};
