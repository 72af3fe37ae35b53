// A template vault's panel of named fields over its variables (OpenRouter, gateway, or cloud),
// above the editor's advanced list. A panel lives for the window's life and is shown for one
// vault at a time; every edit is one store write to the vault shown, and the fields follow the
// store without losing the cursor. The editor puts the key's variable row into `keyRowHost()`.
// Main thread.
#pragma once

#include <QString>
#include <QWidget>

#include "vault/env_vault.h"

class EnvVaultStore;
class QPushButton;
class QVBoxLayout;

class TemplatePanel : public QWidget {
  Q_OBJECT

 public:
  TemplatePanel(EnvVaultStore& store, QWidget* parent);

  // Shows `vault`, read again at every store change.
  virtual void showVault(const EnvVault& vault) = 0;
  // Where the editor places the row of the vault's key variable; none for panels without a key.
  QVBoxLayout* keyRowHost() const { return keyRowHost_; }
  // The field the editor puts at the top of its advanced section, or none.
  virtual QWidget* advancedTop() const { return nullptr; }
  const QString& vaultId() const { return vaultId_; }

 protected:
  QVBoxLayout* column() const { return column_; }
  EnvVaultStore& store() const { return store_; }
  // The key block: its title, the host of the key row, the missing-key line, an optional help.
  QWidget* buildKeyBlock(const QString& title, const QString& help);
  void showKeyMissing(bool missing);
  void upsert(const QString& key, const QString& value);

  QString vaultId_;

 private:
  EnvVaultStore& store_;
  QVBoxLayout* column_ = nullptr;
  QVBoxLayout* keyRowHost_ = nullptr;
  QWidget* keyMissing_ = nullptr;
};
