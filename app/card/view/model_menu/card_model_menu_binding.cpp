#include "card/view/model_menu/card_model_menu_binding.h"

#include <QMenu>

#include "card/card_vault_resolver.h"
#include "card/cockpit_session.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "card/view/model_menu/compact_model_menu.h"
#include "cockpit/card_settings.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "vault/view/env_vault_window_controller.h"

CardModelMenuBinding::CardModelMenuBinding(CockpitSession* session, CardSettings* settings, CardVaultResolver* resolver,
                                           CardModelMenuButton* button)
    : QObject(button), session_(session), settings_(settings), resolver_(resolver), button_(button) {
  button_->onChoose = [this](const ModelChoice& choice) { choose(choice); };
  button_->onGatewayConfigure = [this] { configureGateway(); };
  button_->onOpenRouterConfigure = [this] { configureOpenRouter(); };
  connect(resolver_, &CardVaultResolver::resolvedAgain, this, &CardModelMenuBinding::update);
  update();
}

int CardModelMenuBinding::resolutions() const { return resolver_ ? resolver_->resolutions() : 0; }

void CardModelMenuBinding::update() {
  if (!session_ || !button_ || !resolver_) return;
  const bool wasShown = value_.shown();
  value_ = CardModelMenuValue::gatewayMenu(resolver_->resolution().effectiveGateway, session_->id(),
                                           session_->modelChoice(), session_->modelChoiceBaseURL(),
                                           Theme::Colors::textTertiary());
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
  if (resolver_ && resolver_->stores()) EnvVaultWindowController::shared().showGatewaySetup(resolver_->stores()->vaults);
}

void CardModelMenuBinding::configureOpenRouter() const {
  if (resolver_ && resolver_->stores()) EnvVaultWindowController::shared().showOpenRouterSetup(resolver_->stores()->vaults);
}
