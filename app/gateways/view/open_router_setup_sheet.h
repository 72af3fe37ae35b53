// The guided way to an OpenRouter vault: paste or type a key, test it against OpenRouter's key
// endpoint, pick a main and a fast model, and Create, which makes a vault of kind openRouter with
// the gateway template's variables and tells `onCreated` once before the sheet closes. The key
// field is masked and the key is never logged. A test's answer is taken only while the sheet
// lives and the key is still the one tested. Create is enabled while the key is not blank and the
// vault store is unlocked. Window-modal, 460 × 470, opened with open(). Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "gateways/setup/open_router_setup_state.h"

class EnvVaultStore;
class OpenRouterCatalog;
class OpenRouterModelPicker;
class QLabel;
class QLineEdit;
class QPushButton;

class OpenRouterSetupSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 460;
  static constexpr int kHeight = 470;

  // `catalog` none: the app's shared catalogue.
  OpenRouterSetupSheet(EnvVaultStore& store, std::function<void(const EnvVault&)> onCreated,
                       OpenRouterCatalog* catalog = nullptr, QWidget* parent = nullptr);

  const OpenRouterSetupState& state() const { return state_; }
  void paste();
  void testar();
  void criar();

  QLineEdit* keyField() const { return key_; }
  QPushButton* testButton() const { return test_; }
  QPushButton* createButton() const { return create_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* getKeyButton() const { return getKey_; }
  QPushButton* pasteButton() const { return paste_; }
  QLabel* resultLabel() const { return result_; }
  OpenRouterModelPicker* modelPicker() const { return model_; }
  OpenRouterModelPicker* fastModelPicker() const { return fastModel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  QWidget* buildKey();
  QWidget* buildTest();
  QWidget* buildFooter();
  void refresh();

  EnvVaultStore& store_;
  std::function<void(const EnvVault&)> onCreated_;
  QPointer<OpenRouterCatalog> catalog_;
  OpenRouterSetupState state_;
  QLineEdit* key_ = nullptr;
  QPushButton* paste_ = nullptr;
  QPushButton* getKey_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
  OpenRouterModelPicker* model_ = nullptr;
  OpenRouterModelPicker* fastModel_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* create_ = nullptr;
};
