// The commit bar under the source-control header: the message editor, bound to the panel's
// commit message (its placeholder shows while the message is exactly empty), and the commit
// button, enabled while a commit can be made. Both are disabled while a git action runs.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class SourceControlPanelModel;

class SourceControlCommitBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kEditorMinHeight = 48;
  static constexpr int kEditorMaxHeight = 72;

  explicit SourceControlCommitBar(SourceControlPanelModel* model, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* commitButton() const { return commit_; }

 private:
  void refreshControls();
  void fitEditorHeight();

  SourceControlPanelModel* model_;
  QPlainTextEdit* editor_;
  QPushButton* commit_;
};
