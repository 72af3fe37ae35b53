// The row under the commit message while files are selected: their count, then the icons that
// act on the selection's subsets (stage the stageable ones, ask to unstage the staged ones, ask
// to discard the changed ones), each shown only while its subset is not empty and disabled while
// a git action runs, and the icon that clears the selection. Main thread.
#pragma once

#include <QWidget>

class QLabel;
class SourceControlIconButton;
class SourceControlPanelModel;

class SourceControlSelectionToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit SourceControlSelectionToolbar(SourceControlPanelModel* model, QWidget* parent = nullptr);

  QLabel* countLabel() const { return count_; }
  SourceControlIconButton* stageButton() const { return stage_; }
  SourceControlIconButton* unstageButton() const { return unstage_; }
  SourceControlIconButton* discardButton() const { return discard_; }
  SourceControlIconButton* clearButton() const { return clear_; }

 private:
  void refresh();

  SourceControlPanelModel* model_;
  QLabel* count_;
  SourceControlIconButton* stage_;
  SourceControlIconButton* unstage_;
  SourceControlIconButton* discard_;
  SourceControlIconButton* clear_;
};
