#include "cockpit/view/cockpit_global_controls.h"

#include <QFrame>
#include <QHBoxLayout>

#include "kit/widgets/icon_button.h"
#include "keepawake/view/sleep_guard_panel.h"
#include "alerts/window_watch.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "phone/mobile_server.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_vault_window_controller.h"

CockpitGlobalControls::CockpitGlobalControls(CockpitStore* store, WindowWatch* windowWatch, QWidget* parent)
    : QWidget(parent), windowWatch_(windowWatch) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Phone pairing is enabled by its owner (setPairingAction).
  broadcast_ = add(QStringLiteral("megaphone"), std::nullopt, false, QStringLiteral("Walkie Open Help"));
  broadcast_->setObjectName(QStringLiteral("broadcastButton"));
  // The window root presents the broadcast sheet while the watch asks for it.
  broadcast_->setEnabled(windowWatch != nullptr);
  broadcast_->onClick = [this] { if (windowWatch_) windowWatch_->setWalkieSheetRequested(true); };
  bell_ = add(QStringLiteral("bell"), QStringLiteral("bell.fill"), true, QStringLiteral("Megaphone Open Help"));
  bell_->setObjectName(QStringLiteral("bellButton"));
  // The window root presents the channels sheet while the watch asks for it.
  bell_->setEnabled(windowWatch != nullptr);
  bell_->onClick = [this] { if (windowWatch_) windowWatch_->setConfigSheetRequested(true); };
  vaults_ = add(QStringLiteral("key.fill"), std::nullopt, false, QStringLiteral("Vaults Open Help"));
  vaults_->setObjectName(QStringLiteral("vaultsButton"));
  vaults_->setEnabled(store != nullptr);
  vaults_->onClick = [vaults = store ? &store->userStores().vaults : nullptr] {
    if (vaults) EnvVaultWindowController::shared().show(*vaults);
  };
  pairing_ = add(QStringLiteral("qrcode"), std::nullopt, true, QStringLiteral("Mobile Server Pairing Help"));
  pairing_->setObjectName(QStringLiteral("pairingButton"));
  auto* separator = new QFrame(this);
  separator->setFixedSize(1, 16);
  separator->setAutoFillBackground(true);
  QPalette palette = separator->palette();
  palette.setColor(QPalette::Window, Theme::Colors::hairline());
  separator->setPalette(palette);
  row->addWidget(separator);
  row->addWidget(new SleepGuardPanel(store->sleepGuard(), store->powerHold(), this));
  if (windowWatch) connect(windowWatch, &WindowWatch::armedResetAtChanged, this, &CockpitGlobalControls::refresh);
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, this, &CockpitGlobalControls::refresh);
  refresh();
}

IconButton* CockpitGlobalControls::add(const QString& symbol, std::optional<QString> activeSymbol, bool toggle,
                                       const QString& helpKey) {
  auto* button = new IconButton(symbol, localized(helpKey), IconButtonLook::headerTile(toggle), this);
  button->setActiveSymbol(activeSymbol);
  helpKeys_.insert(button, helpKey);
  button->setEnabled(false);
  layout()->addWidget(button);
  return button;
}

void CockpitGlobalControls::setPairingAction(std::function<void()> action) {
  pairing_->setEnabled(bool(action));
  pairing_->onClick = std::move(action);
}

void CockpitGlobalControls::followPhoneServer(MobileServer* server) {
  disconnect(phoneServerWatch_);
  phoneServer_ = server;
  if (server) phoneServerWatch_ = connect(server, &MobileServer::isRunningChanged, this, &CockpitGlobalControls::refresh);
  refresh();
}

void CockpitGlobalControls::refresh() {
  bell_->setActive(windowWatch_ && windowWatch_->armedResetAt().has_value());
  const bool serving = phoneServer_ && phoneServer_->isRunning();
  pairing_->setActive(serving);
  helpKeys_[pairing_] = serving ? QStringLiteral("Mobile Server Pairing Help On") : QStringLiteral("Mobile Server Pairing Help");
  for (auto key = helpKeys_.cbegin(); key != helpKeys_.cend(); ++key) key.key()->setToolTip(localized(key.value()));
}
