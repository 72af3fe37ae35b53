#include "vault/view/templates/context_window_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gateways/templates/context_window_rule.h"
#include "gateways/templates/template_edits.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "vault/view/templates/template_panel_parts.h"

namespace {
const QString kContextWindowKey = QStringLiteral("CLAUDE_CODE_MAX_CONTEXT_TOKENS");
}  // namespace

ContextWindowField::ContextWindowField(EnvVaultStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  QLabel* title = TemplatePanelParts::title(localized(QStringLiteral("Vault Gateway Context Window")), this);
  title->setFixedWidth(90);
  row->addWidget(title);
  field_ = TemplatePanelParts::field(localized(QStringLiteral("Vault Gateway Context Window Placeholder")), this);
  connect(field_, &QLineEdit::textEdited, this, &ContextWindowField::edit);
  row->addWidget(field_, 1);
  column->addLayout(row);
  help_ = TemplatePanelParts::help(localized(QStringLiteral("Vault Gateway Context Window Help")), this);
  column->addWidget(help_);
}

void ContextWindowField::showVault(const EnvVault& vault) {
  if (vault.id != vaultId_) setTooLarge(false);
  vaultId_ = vault.id;
  if (tooLarge_) return;  // the refused text stays in the field until the next edit
  const QString stored = TemplateEdits::shown(vault, kContextWindowKey);
  if (field_->text() != stored) field_->setText(stored);
}

void ContextWindowField::edit(const QString& typed) {
  const ContextWindowRule::Decision decision = ContextWindowRule::decide(typed);
  const std::optional<EnvVault> vault = store_.vault(vaultId_);
  if (!vault) return;
  setTooLarge(decision.kind == ContextWindowRule::Decision::Kind::tooLarge);
  switch (decision.kind) {
    case ContextWindowRule::Decision::Kind::tooLarge: return;
    case ContextWindowRule::Decision::Kind::store: store_.upsert(kContextWindowKey, decision.digits, vaultId_); break;
    case ContextWindowRule::Decision::Kind::remove:
      if (const EnvVar* var = TemplateEdits::firstVar(*vault, kContextWindowKey)) store_.removeVar(var->id, vaultId_);
      break;
  }
  // The field shows the filtered value, also when the store had it already.
  const QString shown = TemplateEdits::shown(store_.vault(vaultId_).value_or(*vault), kContextWindowKey);
  if (field_->text() != shown) field_->setText(shown);
}

void ContextWindowField::setTooLarge(bool on) {
  tooLarge_ = on;
  help_->setText(localized(on ? QStringLiteral("Vault Gateway Context Window Too Large")
                              : QStringLiteral("Vault Gateway Context Window Help")));
  TemplatePanelParts::setColor(help_, on ? Theme::Colors::deny() : Theme::Colors::textTertiary());
}
