#include "vault/view/templates/open_router_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gateways/gateway_vault.h"
#include "gateways/open_router_key_probe.h"
#include "gateways/open_router_vault.h"
#include "gateways/setup/open_router_setup_state.h"
#include "gateways/templates/template_edits.h"
#include "gateways/view/open_router_model_picker.h"
#include "kit/widgets/control_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/view/templates/template_panel_parts.h"

OpenRouterPanel::OpenRouterPanel(EnvVaultStore& store, OpenRouterCatalog* catalog, QWidget* parent)
    : TemplatePanel(store, parent) {
  repair_ = new QPushButton(localized(QStringLiteral("Vault OpenRouter Repair")));
  connect(repair_, &QPushButton::clicked, this, &OpenRouterPanel::repararMolde);
  warning_ = TemplatePanelParts::warningRow(localized(QStringLiteral("Vault OpenRouter Incomplete")), repair_, this);
  column()->addWidget(warning_);
  QWidget* key = buildKeyBlock(QStringLiteral("Vault OpenRouter Key"), {});
  key->layout()->addWidget(buildTestRow());
  column()->addWidget(key);
  model_ = new OpenRouterModelPicker(localized(QStringLiteral("OpenRouter Setup Model")),
                                     localized(QStringLiteral("OpenRouter Setup Model Help")),
                                     TemplateEdits::kOpenRouterModel, catalog, this);
  model_->onChosen = [this](const QString& id) { upsert(QStringLiteral("ANTHROPIC_MODEL"), id); };
  column()->addWidget(model_);
  fastModel_ = new OpenRouterModelPicker(localized(QStringLiteral("OpenRouter Setup Fast Model")),
                                         localized(QStringLiteral("OpenRouter Setup Fast Model Help")),
                                         TemplateEdits::kOpenRouterFastModel, catalog, this);
  fastModel_->onChosen = [this](const QString& id) { upsert(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), id); };
  column()->addWidget(fastModel_);
  providerURL_ = buildProviderURL();
}

QWidget* OpenRouterPanel::buildTestRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  test_ = new QPushButton(localized(QStringLiteral("OpenRouter Setup Test")), row);
  connect(test_, &QPushButton::clicked, this, &OpenRouterPanel::testarChave);
  layout->addWidget(test_);
  result_ = TemplatePanelParts::text(QString(), 10, Theme::Colors::deny(), row);
  result_->setMaximumHeight(result_->fontMetrics().lineSpacing() * 2 + 2);
  layout->addWidget(result_, 1);
  return row;
}

// Every change goes to ANTHROPIC_BASE_URL as typed: this field does no normalisation.
QWidget* OpenRouterPanel::buildProviderURL() {
  auto* block = new QWidget(this);
  block->hide();  // until the editor places it in its advanced section
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(TemplatePanelParts::title(localized(QStringLiteral("Vault Provider URL")), block));
  providerURLField_ = TemplatePanelParts::field(OpenRouterVault::apiBaseURL(), block);
  connect(providerURLField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { upsert(QStringLiteral("ANTHROPIC_BASE_URL"), text); });
  layout->addWidget(providerURLField_);
  layout->addWidget(TemplatePanelParts::help(localized(QStringLiteral("Vault Provider URL Help")), block));
  return block;
}

void OpenRouterPanel::showVault(const EnvVault& vault) {
  vault_ = vault;
  vaultId_ = vault.id;
  const bool ready = store().state().isReady();
  warning_->setVisible(!GatewayVault::isComplete(vault));
  repair_->setEnabled(ready);
  showKeyMissing(!TemplateEdits::firstVar(vault, QStringLiteral("ANTHROPIC_AUTH_TOKEN")));
  model_->setSelecionado(TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_MODEL"), TemplateEdits::kOpenRouterModel));
  fastModel_->setSelecionado(
      TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), TemplateEdits::kOpenRouterFastModel));
  const QString url = TemplateEdits::shown(vault, QStringLiteral("ANTHROPIC_BASE_URL"));
  if (providerURLField_->text() != url) providerURLField_->setText(url);
  refreshTest();
}

void OpenRouterPanel::refreshTest() {
  const bool mine = vault_ && testedVaultId_ == vault_->id;
  const bool running = mine && testandoChave_;
  const QString key = vault_ ? GatewayVault::apiKey(*vault_).value_or(QString()) : QString();
  test_->setText(localized(running ? QStringLiteral("OpenRouter Setup Testing") : QStringLiteral("OpenRouter Setup Test")));
  test_->setEnabled(!testandoChave_ && !key.trimmed().isEmpty());
  const bool showResult = mine && resultadoDoTeste_.has_value();
  result_->setVisible(showResult);
  result_->setText(showResult ? *resultadoDoTeste_ : QString());
  TemplatePanelParts::setColor(result_, testeOk_ ? Theme::Colors::always() : Theme::Colors::deny());
  // Where the test button is and what the panel shows for which vault (desktop tests read it).
  if (window()->isVisible() && vault_)
    ControlLog::whenLaidOut(window(), QStringLiteral("openrouter_panel_shown"), {{QStringLiteral("test"), test_}},
                                 {{QStringLiteral("vault"), vault_->id},
                                  {QStringLiteral("testing"), running ? QStringLiteral("1") : QStringLiteral("0")},
                                  {QStringLiteral("shown"), showResult ? QStringLiteral("1") : QStringLiteral("0")},
                                  {QStringLiteral("result"), showResult ? *resultadoDoTeste_ : QString()}});
}

void OpenRouterPanel::testarChave() {
  if (!vault_ || testandoChave_) return;
  const std::optional<QString> key = GatewayVault::apiKey(*vault_);
  if (!key) return;
  testedVaultId_ = vault_->id;
  testandoChave_ = true;
  resultadoDoTeste_.reset();
  refreshTest();
  OpenRouterKeyProbe::probe(*key, this, [this](const OpenRouterKeyProbe::Result& result) {
    if (const auto* info = std::get_if<OpenRouterKeyInfo>(&result)) {
      const OpenRouterKeyInfo::Summary summary = info->summary();
      testeOk_ = !summary.warning;
      resultadoDoTeste_ = summary.text;
    } else {
      const auto& failure = std::get<OpenRouterKeyProbe::Failure>(result);
      testeOk_ = false;
      resultadoDoTeste_ = failure.kind == OpenRouterKeyProbe::Failure::Kind::unauthorized
                              ? localized(QStringLiteral("OpenRouter Setup Test Rejected"))
                              : localizedFormat(QStringLiteral("OpenRouter Setup Test Failed"),
                                                {OpenRouterSetupState::failureName(failure)});
    }
    testandoChave_ = false;
    refreshTest();
  });
}

void OpenRouterPanel::repararMolde() {
  if (!vault_) return;
  TemplateEdits::repair(store(), vault_->id, TemplateEdits::openRouterRepair(*vault_), OpenRouterVault::managedKeys());
}
