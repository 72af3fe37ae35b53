// The guided way to a gateway vault: a base URL typed or taken from the preset picker, a masked
// key (typed or pasted, never revealed, never logged), a reachability test that lists the
// gateway's models and refreshes the catalogue, two model fields fed by that catalogue, a message
// test with one tool, a name, and Create, which stores a vault of kind gateway from the normalised
// URL and tells `onCreated` once before the sheet closes. A test's answer counts only while the
// inputs it was started with still stand; closing the sheet cancels its running tests. Plain http
// to another machine leaves both tests and Create off with a line saying why; a user or password
// in the URL gets a line, as it is typed, saying that they are not used and the key goes below. A preset with its
// own sheet closes this one and asks the vault window for that sheet. Window-modal, 480 × 560,
// opened with open(). Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "gateways/setup/gateway_preset_sections.h"
#include "gateways/setup/gateway_setup_state.h"

class EnvVaultStore;
class GatewayCatalog;
class GatewayModelField;
class GatewayPresetPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class GatewayVaultSetupSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 560;

  // `catalog` none: the app's shared catalogue. `available` says which own sheets can open; none:
  // all of them.
  GatewayVaultSetupSheet(EnvVaultStore& store, std::function<void(const EnvVault&)> onCreated,
                         GatewayCatalog* catalog = nullptr, GatewayPresetSections::SheetAvailable available = {},
                         QWidget* parent = nullptr);

  const GatewaySetupState& state() const { return state_; }
  void openPresets();
  void paste();
  void testar();
  void provar();
  void criar();

  QLineEdit* urlField() const { return url_; }
  QLineEdit* keyField() const { return key_; }
  QLineEdit* nameField() const { return name_; }
  QToolButton* browseButton() const { return browse_; }
  QPushButton* pasteButton() const { return paste_; }
  QPushButton* testButton() const { return test_; }
  QPushButton* messageButton() const { return message_; }
  QPushButton* createButton() const { return create_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* resultLabel() const { return result_; }
  QLabel* noticeLabel() const { return notice_; }
  QLabel* refusedLabel() const { return refused_; }
  QLabel* messageResultLabel() const { return messageResult_; }
  GatewayModelField* modelField() const { return model_; }
  GatewayModelField* fastModelField() const { return fastModel_; }
  // The open preset popup, or none.
  GatewayPresetPicker* presetPicker() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  QWidget* buildUrl();
  QWidget* buildKey();
  QWidget* buildTest();
  QWidget* buildModels();
  QWidget* buildMessage();
  QWidget* buildFooter();
  void pick(const GatewayPreset& preset);
  void openOwnSheet(std::optional<VaultKind> kind);
  void urlEdited(const QString& text);
  void refresh();

  EnvVaultStore& store_;
  std::function<void(const EnvVault&)> onCreated_;
  QPointer<GatewayCatalog> catalog_;
  GatewayPresetSections::SheetAvailable available_;
  GatewaySetupState state_;
  QLineEdit* url_ = nullptr;
  QToolButton* browse_ = nullptr;
  QLabel* refused_ = nullptr;
  QLabel* credentials_ = nullptr;
  QLineEdit* key_ = nullptr;
  QPushButton* paste_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* notice_ = nullptr;
  GatewayModelField* model_ = nullptr;
  GatewayModelField* fastModel_ = nullptr;
  QPushButton* message_ = nullptr;
  QLabel* messageResult_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* create_ = nullptr;
  QPointer<GatewayPresetPicker> picker_;
};
