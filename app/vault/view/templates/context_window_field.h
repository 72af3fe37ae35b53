// The context-window field of a gateway or cloud vault: CLAUDE_CODE_MAX_CONTEXT_TOKENS edited as
// ASCII digits. Each keystroke removes the variable (no digit, or zero), stores the digits kept,
// or, above the largest window the agent takes, stores nothing and turns the help line into the
// too-large text in the deny colour. Main thread.
#pragma once

#include <QWidget>

#include "vault/env_vault.h"

class EnvVaultStore;
class QLabel;
class QLineEdit;

class ContextWindowField : public QWidget {
  Q_OBJECT

 public:
  ContextWindowField(EnvVaultStore& store, QWidget* parent);

  void showVault(const EnvVault& vault);
  // A change of the field's text, as typing makes it.
  void edit(const QString& typed);

  QLineEdit* field() const { return field_; }
  QLabel* helpLine() const { return help_; }
  bool showsTooLarge() const { return tooLarge_; }

 private:
  void setTooLarge(bool on);

  EnvVaultStore& store_;
  QString vaultId_;
  QLineEdit* field_ = nullptr;
  QLabel* help_ = nullptr;
  bool tooLarge_ = false;
};
