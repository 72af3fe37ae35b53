#include "card/card_vault_resolver.h"

#include <QTimer>

#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"

CardVaultResolver::CardVaultResolver(CockpitSession* session, QObject* parent) : QObject(parent), session_(session) {
  if (session_) {
    connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == u"vaultIds" || property == u"modelChoice" || property == u"modelChoiceBaseURL") schedule();
    });
  }
  connect(&EnvVaultStore::shared(), &EnvVaultStore::changed, this, &CardVaultResolver::schedule);
  connect(&EnvVaultStore::shared(), &EnvVaultStore::stateChanged, this, &CardVaultResolver::schedule);
  // The folder's project and team decide which of their vaults apply.
  connect(&WorkspaceStore::shared(), &WorkspaceStore::workspacesChanged, this, &CardVaultResolver::schedule);
  connect(&WorkGroupStore::shared(), &WorkGroupStore::groupsChanged, this, &CardVaultResolver::schedule);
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
  resolution_ = CardVaultResolution::resolve(EnvVaultStore::shared(), session_->cwd(), session_->launchGroupId(),
                                             session_->vaultIds(), session_->modelChoice(),
                                             session_->modelChoiceBaseURL());
  Q_EMIT resolvedAgain();
}
