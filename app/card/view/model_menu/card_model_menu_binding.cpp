#include "card/view/model_menu/card_model_menu_binding.h"

#include <QMenu>
#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "card/view/model_menu/compact_model_menu.h"
#include "cockpit/card_settings.h"
#include "gateways/card_vault_resolution.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_vault_window_controller.h"
#include "worktrees/workspace_store.h"
#include "vault/user_stores.h"

CardModelMenuBinding::CardModelMenuBinding(CockpitSession* session, CardSettings* settings, const UserStores* stores,
                                           CardModelMenuButton* button)
    : QObject(button), session_(session), settings_(settings), stores_(stores), button_(button) {
  button_->onChoose = [this](const ModelChoice& choice) { choose(choice); };
  button_->onGatewayConfigure = [this] { configureGateway(); };
  button_->onOpenRouterConfigure = [this] { configureOpenRouter(); };
  if (session_) {
    connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == u"vaultIds" || property == u"modelChoice" || property == u"modelChoiceBaseURL") schedule();
    });
  }
  if (stores_) {
    connect(&stores_->vaults, &EnvVaultStore::changed, this, &CardModelMenuBinding::schedule);
    connect(&stores_->vaults, &EnvVaultStore::stateChanged, this, &CardModelMenuBinding::schedule);
    // The folder's project and team decide which of their vaults apply.
    connect(&stores_->workspaces, &WorkspaceStore::workspacesChanged, this, &CardModelMenuBinding::schedule);
    connect(&stores_->groups, &WorkGroupStore::groupsChanged, this, &CardModelMenuBinding::schedule);
  }
  update();
}

void CardModelMenuBinding::schedule() {
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    update();
  });
}

void CardModelMenuBinding::update() {
  if (!session_ || !button_) return;
  ++resolutions_;
  const CardVaultResolution resolution =
      stores_ ? CardVaultResolution::resolve(*stores_, session_->cwd(), session_->launchGroupId(), session_->vaultIds(),
                                             session_->modelChoice(), session_->modelChoiceBaseURL())
              : CardVaultResolution{};
  const bool wasShown = value_.shown();
  value_ = CardModelMenuValue::gatewayMenu(resolution.effectiveGateway, session_->id(), session_->modelChoice(),
                                           session_->modelChoiceBaseURL(), Theme::Colors::textTertiary());
  button_->setValue(value_);
  if (value_.shown() != wasShown && onShownChanged) onShownChanged();
}

void CardModelMenuBinding::addCompactMenu(QMenu* menu) const {
  if (!hasCompactItems()) return;
  QMenu* submenu = menu->addMenu(localized(QStringLiteral("Cockpit Menu OpenRouter")));
  submenu->setObjectName(QStringLiteral("cardModelCompactMenu"));
  const bool gateway = value_.gateway() != nullptr;
  QPointer<const CardModelMenuBinding> self(this);
  CompactModelMenu::fill(
      submenu, value_.itensCompactos(), [self](const ModelChoice& choice) { if (self) self->choose(choice); },
      [self, gateway] {
        if (!self) return;
        if (gateway) self->configureGateway();
        else self->configureOpenRouter();
      });
}

void CardModelMenuBinding::choose(const ModelChoice& choice) const {
  if (session_ && settings_) settings_->setModelChoice(choice, *session_);
}

void CardModelMenuBinding::configureGateway() const {
  if (stores_) EnvVaultWindowController::shared().showGatewaySetup(stores_->vaults);
}

void CardModelMenuBinding::configureOpenRouter() const {
  if (stores_) EnvVaultWindowController::shared().showOpenRouterSetup(stores_->vaults);
}
