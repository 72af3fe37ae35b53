// The sheet that sets how commit messages are written for one repository: the provider, the
// agent CLI's extra arguments and the prompt template with its placeholder chips, saved either
// for this repository or as the global defaults. It opens with the values in force for the
// repository and with the global scope chosen; it validates nothing, and writes only on save.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "scm/commit_message/commit_message_ai_provider.h"
#include "scm/commit_message/commit_message_ai_settings.h"
#include "kit/toaster.h"

class CommitMessageScopeRow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CommitMessageAISheet : public QDialog {
  Q_OBJECT
 public:
  CommitMessageAISheet(const QString& mainRoot, const QString& repoName, std::function<void()> onSaved = {},
                       QWidget* parent = nullptr);

  QString templateText() const;
  QString cliArgs() const;
  CommitMessageAIProvider provider() const { return provider_; }
  CommitMessageAISaveScope saveScope() const { return saveScope_; }

  void setProvider(CommitMessageAIProvider provider);
  void setSaveScope(CommitMessageAISaveScope scope);
  // A chip pressed: its placeholder appended at the very end of the template.
  void insertVariable(int index);
  void save();

  // Controls, for the tests and the tool.
  QComboBox* providerPicker() const { return providerPicker_; }
  QLabel* providerNote() const { return providerNote_; }
  QWidget* cliArgsSection() const { return cliArgsSection_; }
  QLineEdit* cliArgsField() const { return cliArgsField_; }
  QPlainTextEdit* templateEditor() const { return templateEditor_; }
  const QList<QPushButton*>& chips() const { return chips_; }
  QWidget* chipArea() const { return chipArea_; }
  const QList<CommitMessageScopeRow*>& scopeRows() const { return scopeRows_; }
  QPushButton* saveButton() const { return saveButton_; }
  QWidget* closeButton() const { return closeButton_; }

  // Toasts go here (the shared toaster, redacted, unless a test sets it).
  std::function<void(const QString& text, Toaster::Style style)> onToast;

 private:
  void load();
  void updateProviderSections();
  QWidget* makeHeader(const QString& repoName);
  QWidget* makeProviderPicker();
  QWidget* makeCliArgsField();
  QWidget* makeTemplateField();
  QWidget* makeVariableChips();
  QWidget* makeSaveScopePicker();

  QString mainRoot_;
  std::function<void()> onSaved_;
  CommitMessageAIProvider provider_ = CommitMessageAIProvider::appleIntelligence;
  CommitMessageAISaveScope saveScope_ = CommitMessageAISaveScope::global;
  QComboBox* providerPicker_ = nullptr;
  QLabel* providerNote_ = nullptr;
  QWidget* cliArgsSection_ = nullptr;
  QLineEdit* cliArgsField_ = nullptr;
  QPlainTextEdit* templateEditor_ = nullptr;
  QWidget* chipArea_ = nullptr;
  QList<QPushButton*> chips_;
  QList<CommitMessageScopeRow*> scopeRows_;
  QPushButton* saveButton_ = nullptr;
  QWidget* closeButton_ = nullptr;
};
