#include "vault/view/templates/template_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/view/templates/template_panel_parts.h"

TemplatePanel::TemplatePanel(EnvVaultStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
}

QWidget* TemplatePanel::buildKeyBlock(const QString& title, const QString& help) {
  auto* block = new QWidget(this);
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(TemplatePanelParts::title(localized(title), block));
  keyRowHost_ = new QVBoxLayout;
  keyRowHost_->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(keyRowHost_);
  keyMissing_ = TemplatePanelParts::text(localized(QStringLiteral("Vault OpenRouter Key Missing")), 10,
                                         Theme::Colors::deny(), block);
  layout->addWidget(keyMissing_);
  if (!help.isEmpty()) layout->addWidget(TemplatePanelParts::help(localized(help), block));
  return block;
}

void TemplatePanel::showKeyMissing(bool missing) {
  if (keyMissing_) keyMissing_->setVisible(missing);
}

void TemplatePanel::upsert(const QString& key, const QString& value) {
  if (!vaultId_.isEmpty()) store_.upsert(key, value, vaultId_);
}
