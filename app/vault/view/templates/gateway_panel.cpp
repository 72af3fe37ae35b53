#include "vault/view/templates/gateway_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gateways/gateway_vault.h"
#include "gateways/templates/template_edits.h"
#include "gateways/view/gateway_model_field.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "vault/view/templates/context_window_field.h"
#include "vault/view/templates/template_panel_parts.h"

namespace {

const QString kGatewayBaseKey = QStringLiteral("ANTHROPIC_BASE_URL");

// The non-empty base URL normalised, or none when it is missing or does not normalise.
std::optional<QString> gatewayModelsBase(const EnvVault& vault) {
  const std::optional<QString> raw = GatewayVault::valorNaoVazio(kGatewayBaseKey, vault);
  return raw ? GatewayVault::normalizedBaseURL(*raw) : std::nullopt;
}

}  // namespace

GatewayPanel::GatewayPanel(EnvVaultStore& store, GatewayCatalog* catalog, QWidget* parent)
    : TemplatePanel(store, parent) {
  repair_ = new QPushButton(localized(QStringLiteral("Vault Gateway Repair")));
  connect(repair_, &QPushButton::clicked, this, &GatewayPanel::repararMoldeGateway);
  warning_ = TemplatePanelParts::warningRow(localized(QStringLiteral("Vault Gateway Incomplete")), repair_, this);
  column()->addWidget(warning_);
  column()->addWidget(buildBaseURL());
  column()->addWidget(buildKeyBlock(QStringLiteral("Vault Gateway Key"), QStringLiteral("Gateway Setup Key Help")));
  model_ = new GatewayModelField(localized(QStringLiteral("Vault Gateway Model")),
                                 localized(QStringLiteral("Vault Gateway Model Help")), std::nullopt, catalog, this);
  model_->onChanged = [this](const QString& text) { upsert(QStringLiteral("ANTHROPIC_MODEL"), text); };
  column()->addWidget(model_);
  fastModel_ = new GatewayModelField(localized(QStringLiteral("Vault Gateway Fast Model")),
                                     localized(QStringLiteral("Vault Gateway Fast Model Help")), std::nullopt, catalog,
                                     this);
  fastModel_->onChanged = [this](const QString& text) { upsert(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), text); };
  column()->addWidget(fastModel_);
  contextWindow_ = new ContextWindowField(store, this);
  column()->addWidget(contextWindow_);
  column()->addWidget(TemplatePanelParts::help(localized(QStringLiteral("Vault Gateway No Tool Filter")), this));
}

QWidget* GatewayPanel::buildBaseURL() {
  auto* block = new QWidget(this);
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(TemplatePanelParts::title(localized(QStringLiteral("Vault Gateway Base URL")), block));
  baseURL_ = TemplatePanelParts::field(localized(QStringLiteral("Gateway Setup Base URL Placeholder")), block);
  connect(baseURL_, &QLineEdit::textEdited, this, [this](const QString& text) { upsert(kGatewayBaseKey, text); });
  connect(baseURL_, &QLineEdit::returnPressed, this, &GatewayPanel::submitBaseURL);
  layout->addWidget(baseURL_);
  layout->addWidget(TemplatePanelParts::help(localized(QStringLiteral("Vault Gateway Base URL Help")), block));
  return block;
}

void GatewayPanel::showVault(const EnvVault& vault) {
  vault_ = vault;
  vaultId_ = vault.id;
  warning_->setVisible(!GatewayVault::isComplete(vault));
  repair_->setEnabled(store().state().isReady());
  const QString base = GatewayVault::valorNaoVazio(kGatewayBaseKey, vault).value_or(QString());
  if (baseURL_->text() != base) baseURL_->setText(base);
  showKeyMissing(!TemplateEdits::firstVar(vault, QStringLiteral("ANTHROPIC_AUTH_TOKEN")));
  model_->setBaseURL(gatewayModelsBase(vault));
  fastModel_->setBaseURL(gatewayModelsBase(vault));
  model_->setText(TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_MODEL")));
  fastModel_->setText(TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")));
  contextWindow_->showVault(vault);
}

void GatewayPanel::submitBaseURL() {
  const std::optional<EnvVault> vault = vaultId_.isEmpty() ? std::nullopt : store().vault(vaultId_);
  if (!vault) return;
  const std::optional<QString> raw = GatewayVault::valorNaoVazio(kGatewayBaseKey, *vault);
  if (!raw) return;
  const std::optional<QString> normalized = GatewayVault::normalizedBaseURL(*raw);
  if (!normalized || *normalized == *raw) return;
  store().upsert(kGatewayBaseKey, *normalized, vaultId_);
  Toaster::shared().show(EnvRedactor::redact(localizedFormat(QStringLiteral("Gateway Setup Test Trimmed"), {*normalized})),
                         Toaster::Style::info);
}

void GatewayPanel::repararMoldeGateway() {
  if (!vault_) return;
  TemplateEdits::repair(store(), vault_->id, TemplateEdits::gatewayRepair(*vault_), GatewayVault::managedKeys());
}
