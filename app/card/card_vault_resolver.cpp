#include "card/card_vault_resolver.h"

#include <QTimer>

#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

CardVaultResolver::CardVaultResolver(CockpitSession* session, const UserStores* stores, QObject* parent)
    : QObject(parent), session_(session), stores_(stores) {
  if (session_) {
    connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == u"vaultIds" || property == u"modelChoice" || property == u"modelChoiceBaseURL") schedule();
    });
  }
  if (stores_) {
    connect(&stores_->vaults, &EnvVaultStore::changed, this, &CardVaultResolver::schedule);
    connect(&stores_->vaults, &EnvVaultStore::stateChanged, this, &CardVaultResolver::schedule);
    // The folder's project and team decide which of their vaults apply; a selection or focus
    // change leaves the projects alone.
    connect(&stores_->workspaces, &WorkspaceStore::workspacesChanged, this, [this](WorkspaceChange::Parts parts) {
      if (parts & (WorkspaceChange::projects | WorkspaceChange::list)) schedule();
    });
    connect(&stores_->groups, &WorkGroupStore::groupsChanged, this, &CardVaultResolver::schedule);
  }
  update();
}

void CardVaultResolver::schedule() {
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    update();
  });
}

void CardVaultResolver::update() {
  if (!session_) return;
  ++resolutions_;
  resolution_ = stores_ ? CardVaultResolution::resolve(*stores_, session_->cwd(), session_->launchGroupId(),
                                                       session_->vaultIds(), session_->modelChoice(),
                                                       session_->modelChoiceBaseURL())
                        : CardVaultResolution{};
  Q_EMIT resolvedAgain();
}
