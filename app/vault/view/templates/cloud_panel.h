// The Bedrock or Vertex vault's panel: the incomplete warning (no repair), the warning that a
// Bedrock vault without profile, bearer token or access key leans on the machine's own AWS
// setup, the main and fast model fields with the provider's known ids (stored as picked), the
// context window and the models note. Main thread.
#pragma once

#include "vault/view/templates/template_panel.h"

class CloudModelField;
class ContextWindowField;
class QLabel;

class CloudPanel : public TemplatePanel {
  Q_OBJECT

 public:
  CloudPanel(EnvVaultStore& store, VaultKind kind, QWidget* parent);

  void showVault(const EnvVault& vault) override;

  QWidget* warning() const { return warning_; }
  QLabel* externalEnvWarning() const { return external_; }
  CloudModelField* modelField() const { return model_; }
  CloudModelField* fastModelField() const { return fastModel_; }
  ContextWindowField* contextWindow() const { return contextWindow_; }

 private:
  QWidget* warning_ = nullptr;
  QLabel* external_ = nullptr;
  CloudModelField* model_ = nullptr;
  CloudModelField* fastModel_ = nullptr;
  ContextWindowField* contextWindow_ = nullptr;
};
