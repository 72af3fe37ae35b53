// The OpenRouter vault's panel: the incomplete warning with its repair, the key with its test
// against OpenRouter's key endpoint, and the main and fast model pickers (defaults shown, never
// stored by being shown). A test's result belongs to the vault it tested: it shows only under
// that vault, and the probe's answer lands while the panel lives. Main thread.
#pragma once

#include <optional>

#include "vault/view/templates/template_panel.h"

class OpenRouterCatalog;
class OpenRouterModelPicker;
class QLabel;
class QLineEdit;

class OpenRouterPanel : public TemplatePanel {
  Q_OBJECT

 public:
  // `catalog` none: the app's shared catalogue.
  OpenRouterPanel(EnvVaultStore& store, OpenRouterCatalog* catalog, QWidget* parent);

  void showVault(const EnvVault& vault) override;
  QWidget* advancedTop() const override { return providerURL_; }
  void testarChave();
  void repararMolde();

  bool testandoChave() const { return testandoChave_; }
  QWidget* warning() const { return warning_; }
  QPushButton* repairButton() const { return repair_; }
  QPushButton* testButton() const { return test_; }
  QLabel* resultLabel() const { return result_; }
  OpenRouterModelPicker* modelPicker() const { return model_; }
  OpenRouterModelPicker* fastModelPicker() const { return fastModel_; }
  QLineEdit* providerURLField() const { return providerURLField_; }

 private:
  QWidget* buildTestRow();
  QWidget* buildProviderURL();
  void refreshTest();

  std::optional<EnvVault> vault_;
  // The last key test, for the vault it tested.
  QString testedVaultId_;
  bool testandoChave_ = false;
  std::optional<QString> resultadoDoTeste_;
  bool testeOk_ = false;
  QWidget* warning_ = nullptr;
  QPushButton* repair_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
  OpenRouterModelPicker* model_ = nullptr;
  OpenRouterModelPicker* fastModel_ = nullptr;
  QWidget* providerURL_ = nullptr;
  QLineEdit* providerURLField_ = nullptr;
};
