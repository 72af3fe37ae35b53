#include "cockpit/view/cockpit_preflight_presenter.h"

#include <QDateTime>
#include <QWidget>

#include "bridge/agent_launch.h"
#include "cockpit/card_births.h"
#include "cockpit/card_preflight.h"
#include "cockpit/cockpit_store.h"
#include "tendrel/view/tendrel_preflight_sheet.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

TendrelPreflightSheet* CockpitPreflightPresenter::sheet() const { return sheet_; }

CockpitPreflightPresenter::CockpitPreflightPresenter(CockpitStore* store, QWidget* host)
    : QObject(host), store_(store), host_(host) {
  if (!store) return;
  connect(&store->births(), &CardBirths::pendingPreflightChanged, this, &CockpitPreflightPresenter::present);
  connect(&store->userStores().vaults, &EnvVaultStore::changed, this, [this] {
    if (sheet_) sheet_->recomputeHazards();
  });
  present();
}

void CockpitPreflightPresenter::end() {
  if (!sheet_) return;
  TendrelPreflightSheet* sheet = sheet_;
  sheet_ = nullptr;
  sheet->disconnect(this);
  if (sheet->isVisible()) sheet->done(QDialog::Rejected);
  sheet->deleteLater();
}

void CockpitPreflightPresenter::present() {
  if (!store_ || !host_) return;
  const std::optional<TendrelPreflightRequest>& pending = store_->births().pendingPreflight();
  if (!pending) return end();
  if (sheet_ && sheet_->request() == *pending) return;
  end();
  CockpitStore* store = store_;
  const TendrelPreflightRequest request = *pending;
  TendrelPreflightSheet::Inputs inputs;
  inputs.request = request;
  inputs.hazards = [store = QPointer<CockpitStore>(store), request](const std::optional<QString>& model) {
    return store ? store->preflight().preflightHazards(request, model) : QList<TendrelHazard>{};
  };
  inputs.candidates = store->preflight().forkCandidates(request.cwd, QDateTime::currentDateTime());
  inputs.claudePath = AgentLaunch::claudePath();
  inputs.contextAudit = store->preflight().preflightContextAudit(request.cwd);
  const QPointer<CockpitStore> weak(store);
  inputs.onOpen = [weak](const AmbrelConfig& config) {
    if (weak) weak->preflight().confirmPreflight(config);
  };
  inputs.onOpenForking = [weak](const AmbrelConfig& config, const QUuid& from) {
    if (weak) weak->preflight().confirmPreflight(config, from);
  };
  inputs.onCancel = [weak] {
    if (weak) weak->births().setPendingPreflight(std::nullopt);
  };
  auto* sheet = new TendrelPreflightSheet(std::move(inputs), host_);
  sheet_ = sheet;
  // Closed by its own buttons or by the window: the request goes, once.
  connect(sheet, &QDialog::finished, this, [this, sheet] {
    if (sheet_ != sheet) return;
    sheet_ = nullptr;
    sheet->deleteLater();
    if (store_ && store_->births().pendingPreflight()) store_->births().setPendingPreflight(std::nullopt);
  });
  sheet->open();
}
