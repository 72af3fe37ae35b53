#include "vault/view/templates/template_panels.h"

#include <QVBoxLayout>

#include "vault/view/templates/cloud_panel.h"
#include "vault/view/templates/gateway_panel.h"
#include "vault/view/templates/open_router_panel.h"

TemplatePanels::TemplatePanels(EnvVaultStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
}

TemplatePanel* TemplatePanels::make(VaultKind kind) {
  TemplatePanel* made = nullptr;
  switch (kind) {
    case VaultKind::openRouter: made = new OpenRouterPanel(store_, nullptr, this); break;
    case VaultKind::gateway: made = new GatewayPanel(store_, nullptr, this); break;
    case VaultKind::bedrock:
    case VaultKind::vertex: made = new CloudPanel(store_, kind, this); break;
    case VaultKind::generic: return nullptr;
  }
  layout()->addWidget(made);
  panels_.insert(int(kind), made);
  return made;
}

TemplatePanel* TemplatePanels::showVault(const EnvVault& vault) {
  const VaultKind kind = vault.kind.value_or(VaultKind::generic);
  TemplatePanel* shown = kind == VaultKind::generic ? nullptr : panel(kind);
  if (!shown && kind != VaultKind::generic) shown = make(kind);
  for (TemplatePanel* each : panels_) each->setVisible(each == shown);
  setVisible(shown != nullptr);
  if (shown) shown->showVault(vault);
  return shown;
}
