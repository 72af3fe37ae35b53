// The sheet that makes a Bedrock or a Vertex vault: a short form (region, credentials or project,
// models, name) that a paste of `export` lines can fill, a test that runs the agent CLI once with
// the form's pairs, and Create, which makes a new vault of the sheet's kind holding exactly those
// pairs and tells `onCreated` once before the sheet closes. Secret fields are masked; the CLI's
// failure text is shown plain, with the form's secrets turned to bullets and known secrets
// redacted. Closing the sheet ends a running test. Window-modal, 500 × 620, opened with open().
// Main thread.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

#include "vault/cloud_setup_form.h"
#include "vault/view/env_paste_importer.h"

class CloudModelField;
class EnvVaultStore;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
struct EnvVault;

class CloudVaultSetupSheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 620;

  CloudVaultSetupSheet(EnvVaultStore& store, VaultKind kind, std::function<void(const EnvVault&)> onCreated,
                       QWidget* parent = nullptr);

  const CloudSetupForm& form() const { return form_; }
  bool testando() const { return testando_; }
  void abrirImportador();
  void testar();
  void criar();

  EnvPasteImporter* importer() const { return importer_; }
  QPushButton* pasteOpenButton() const { return pasteOpen_; }
  QLineEdit* regionField() const { return regionField_; }
  QComboBox* regionPicker() const { return regionPicker_; }
  QButtonGroup* prefixButtons() const { return prefixes_; }
  QLineEdit* field(const QString& key) const;
  CloudModelField* modelField() const { return model_; }
  CloudModelField* fastModelField() const { return fastModel_; }
  QPushButton* testButton() const { return test_; }
  QLabel* resultLabel() const { return result_; }
  QLineEdit* nameField() const { return name_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* createButton() const { return create_; }

 private:
  QWidget* buildFields();
  void buildBedrockFields(QWidget* host, QBoxLayout* column);
  void buildVertexFields(QWidget* host, QBoxLayout* column);
  void buildModelFields(QWidget* host, QBoxLayout* column);
  QWidget* buildTest();
  QLayout* buildFooter();
  QLineEdit* addField(QBoxLayout* column, const QString& key, const QString& label, const QString& help,
                      const QString& placeholder, bool secret, QString CloudSetupForm::*member);
  void showForm();
  void refresh();
  void showResult(const QString& text, bool ok);
  QString failureText(const QString& message) const;

  EnvVaultStore& store_;
  std::function<void(const EnvVault&)> onCreated_;
  CloudSetupForm form_;
  bool testando_ = false;
  QPointer<EnvPasteImporter> importer_;
  QPushButton* pasteOpen_ = nullptr;
  QLineEdit* regionField_ = nullptr;
  QComboBox* regionPicker_ = nullptr;
  QButtonGroup* prefixes_ = nullptr;
  QHash<QString, QLineEdit*> fields_;
  CloudModelField* model_ = nullptr;
  CloudModelField* fastModel_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* create_ = nullptr;
};
