// The custom gateway vault's panel: the incomplete warning with its repair, the base URL field
// (written as typed, normalised on Return with a toast when that changes it), the key, the main
// and fast model fields offering the catalogue's list for the base URL, the context window and
// the note that no tool filter applies. Main thread.
#pragma once

#include "vault/view/templates/template_panel.h"

class ContextWindowField;
class GatewayCatalog;
class GatewayModelField;
class QLineEdit;

class GatewayPanel : public TemplatePanel {
  Q_OBJECT

 public:
  // `catalog` none: the app's shared catalogue.
  GatewayPanel(EnvVaultStore& store, GatewayCatalog* catalog, QWidget* parent);

  void showVault(const EnvVault& vault) override;
  void repararMoldeGateway();
  // Return in the base URL field.
  void submitBaseURL();

  QWidget* warning() const { return warning_; }
  QPushButton* repairButton() const { return repair_; }
  QLineEdit* baseURLField() const { return baseURL_; }
  GatewayModelField* modelField() const { return model_; }
  GatewayModelField* fastModelField() const { return fastModel_; }
  ContextWindowField* contextWindow() const { return contextWindow_; }

 private:
  QWidget* buildBaseURL();

  std::optional<EnvVault> vault_;
  QWidget* warning_ = nullptr;
  QPushButton* repair_ = nullptr;
  QLineEdit* baseURL_ = nullptr;
  GatewayModelField* model_ = nullptr;
  GatewayModelField* fastModel_ = nullptr;
  ContextWindowField* contextWindow_ = nullptr;
};
