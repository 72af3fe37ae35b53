#include "card/view/controls/card_vault_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "card/card_vault_choices.h"
#include "card/card_vault_resolver.h"
#include "card/cockpit_session.h"
#include "card/view/controls/card_control_toast.h"
#include "cockpit/card_settings.h"
#include "gateways/card_model_menu.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "vault/view/env_vault_window_controller.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/menus/menu_section.h"

CardVaultMenu::CardVaultMenu(CockpitSession* session, CardSettings* settings, CardVaultResolver* resolver, QObject* parent)
    : QObject(parent), session_(session), settings_(settings), resolver_(resolver) {}

EnvVaultStore* CardVaultMenu::vaults() const {
  return resolver_ && resolver_->stores() ? &resolver_->stores()->vaults : nullptr;
}

bool CardVaultMenu::hasChoices() const {
  if (!vaults()) return false;
  for (const EnvVault& vault : vaults()->vaults())
    if (!vault.isGlobal) return true;
  return false;
}

QColor CardVaultMenu::tint() const {
  return session_ && !session_->vaultIds().isEmpty() ? QColor(Theme::Colors::always()) : QColor(Theme::Colors::textTertiary());
}

void CardVaultMenu::fill(QMenu* menu) const {
  if (!session_ || !settings_ || !vaults()) return;
  const CardVaultResolution& resolution = resolver_->resolution();
  const int before = int(menu->actions().size());
  addInherited(menu, QStringLiteral("Cockpit Vault From Project"), resolution.projectVaultIds);
  addInherited(menu, QStringLiteral("Cockpit Vault From Team"), resolution.groupVaultIds);
  if (menu->actions().size() > before) menu->addSeparator();
  addToggles(menu);
  addGatewayPicker(menu);
  menu->addSeparator();
  QPointer<EnvVaultStore> store(vaults());
  menu->addAction(localized(QStringLiteral("Vaults Window Title")), menu,
                  [store] { if (store) EnvVaultWindowController::shared().show(*store); });
}

void CardVaultMenu::addInherited(QMenu* menu, const QString& title, const QStringList& ids) const {
  const QList<EnvVault> inherited = vaults()->vaults(ids);
  if (inherited.isEmpty()) return;
  MenuSection::add(*menu, localized(title));
  for (const EnvVault& vault : inherited) {
    QAction* item = menu->addAction(OutsideText::menuText(vault.name));
    item->setCheckable(true);
    item->setChecked(true);
    item->setEnabled(false);
  }
}

void CardVaultMenu::addToggles(QMenu* menu) const {
  const CardVaultResolution& resolution = resolver_->resolution();
  const auto candidates = CardVaultChoices::candidates(CardVaultChoices::cofresDisponiveis(vaults()->vaults()),
                                                       resolution.projectVaultIds, resolution.groupVaultIds);
  MenuSection::add(*menu, localized(QStringLiteral("Cockpit Vault Menu Title")));
  QPointer<CockpitSession> session = session_;
  QPointer<CardSettings> settings = settings_;
  for (const EnvVault& vault : candidates.plain) {
    QAction* item = menu->addAction(OutsideText::menuText(vault.name));
    item->setCheckable(true);
    item->setChecked(session_->vaultIds().contains(vault.id));
    const QString id = vault.id;
    connect(item, &QAction::triggered, menu, [session, settings, id](bool on) {
      if (session && settings) settings->setVaultIds(CardVaultChoices::toggled(session->vaultIds(), id, on), *session);
    });
  }
}

void CardVaultMenu::addGatewayPicker(QMenu* menu) const {
  const CardVaultResolution& resolution = resolver_->resolution();
  const auto candidates = CardVaultChoices::candidates(CardVaultChoices::cofresDisponiveis(vaults()->vaults()),
                                                       resolution.projectVaultIds, resolution.groupVaultIds);
  if (candidates.gateways.isEmpty()) return;
  MenuSection::add(*menu, localized(QStringLiteral("Vaults Section Gateway")));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  const std::optional<QString> picked = CardVaultChoices::pickedGateway(session_->vaultIds(), candidates.gateways);
  QPointer<const CardVaultMenu> self(this);
  const auto addChoice = [&](const QString& text, const std::optional<QString>& id) {
    QAction* item = menu->addAction(text);
    item->setCheckable(true);
    item->setChecked(picked == id);
    group->addAction(item);
    connect(item, &QAction::triggered, menu, [self, id] { if (self) self->trocarGateway(id); });
  };
  addChoice(localized(QStringLiteral("Gateway None")), std::nullopt);
  for (const EnvVault& vault : candidates.gateways) addChoice(OutsideText::menuText(vault.name), vault.id);
}

void CardVaultMenu::trocarGateway(const std::optional<QString>& id) const {
  if (!session_ || !settings_ || !vaults()) return;
  const CardVaultResolution& resolution = resolver_->resolution();
  const auto candidates = CardVaultChoices::candidates(CardVaultChoices::cofresDisponiveis(vaults()->vaults()),
                                                       resolution.projectVaultIds, resolution.groupVaultIds);
  const EnvVaultStore* store = vaults();
  const auto lookup = [store](const QString& vaultId) { return store->vault(vaultId); };
  const CardVaultChoices::GatewaySwitch next =
      CardVaultChoices::trocarGateway(session_->vaultIds(), id, candidates.gateways, lookup);
  settings_->setVaultIds(next.vaultIds, *session_);
  if (next.switchedOff) CardControlToast::info(localizedFormat(QStringLiteral("Gateway Switched"), {*next.switchedOff}));
}
