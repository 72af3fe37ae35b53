#include "vault/view/templates/cloud_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gateways/bedrock_vault.h"
#include "gateways/gateway_vault.h"
#include "gateways/templates/template_edits.h"
#include "gateways/vertex_vault.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/view/templates/cloud_model_field.h"
#include "vault/view/templates/context_window_field.h"
#include "vault/view/templates/template_panel_parts.h"

namespace {

bool cloudVaultComplete(const EnvVault& vault) {
  switch (vault.kind.value_or(VaultKind::generic)) {
    case VaultKind::bedrock: return BedrockVault::isComplete(vault);
    case VaultKind::vertex: return VertexVault::isComplete(vault);
    case VaultKind::openRouter:
    case VaultKind::gateway: return GatewayVault::isComplete(vault);
    case VaultKind::generic: return true;
  }
  return true;
}

}  // namespace

CloudPanel::CloudPanel(EnvVaultStore& store, VaultKind kind, QWidget* parent) : TemplatePanel(store, parent) {
  warning_ = TemplatePanelParts::warningRow(localized(QStringLiteral("Vault Gateway Incomplete")), nullptr, this);
  column()->addWidget(warning_);
  external_ = TemplatePanelParts::text(localized(QStringLiteral("Bedrock Vault External Env Warning")), 10,
                                       Theme::Colors::textSecondary(), this);
  column()->addWidget(external_);
  const QStringList& known = kind == VaultKind::bedrock ? BedrockVault::knownModels() : VertexVault::knownModels();
  const auto identity = [](const QString& id) { return id; };
  model_ = new CloudModelField(localized(QStringLiteral("Vault Gateway Model")),
                               localized(QStringLiteral("Vault Gateway Model Help")), known, identity, this);
  model_->onChanged = [this](const QString& text) { upsert(QStringLiteral("ANTHROPIC_MODEL"), text); };
  column()->addWidget(model_);
  fastModel_ = new CloudModelField(localized(QStringLiteral("Vault Gateway Fast Model")),
                                   localized(QStringLiteral("Vault Gateway Fast Model Help")), known, identity, this);
  fastModel_->onChanged = [this](const QString& text) { upsert(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), text); };
  column()->addWidget(fastModel_);
  contextWindow_ = new ContextWindowField(store, this);
  column()->addWidget(contextWindow_);
  column()->addWidget(TemplatePanelParts::help(localized(QStringLiteral("Cloud Setup Models Note")), this));
}

void CloudPanel::showVault(const EnvVault& vault) {
  vaultId_ = vault.id;
  warning_->setVisible(!cloudVaultComplete(vault));
  external_->setVisible(vault.kind == VaultKind::bedrock && BedrockVault::dependeDoAmbienteExterno(vault));
  model_->setText(TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_MODEL")));
  fastModel_->setText(TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")));
  contextWindow_->showVault(vault);
}
