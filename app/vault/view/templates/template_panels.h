// The editor's template panels, one per template kind, made on first use and kept for the
// window's life: shows the panel of a vault's kind, hiding the others, and none for a generic
// vault. Main thread.
#pragma once

#include <QHash>
#include <QWidget>

#include "vault/env_vault.h"

class EnvVaultStore;
class TemplatePanel;

class TemplatePanels : public QWidget {
  Q_OBJECT

 public:
  TemplatePanels(EnvVaultStore& store, QWidget* parent);

  // The panel now shown for `vault`, or none for a generic vault.
  TemplatePanel* showVault(const EnvVault& vault);
  // The panel of `kind` if it was made.
  TemplatePanel* panel(VaultKind kind) const { return panels_.value(int(kind)); }

 private:
  TemplatePanel* make(VaultKind kind);

  EnvVaultStore& store_;
  QHash<int, TemplatePanel*> panels_;
};
