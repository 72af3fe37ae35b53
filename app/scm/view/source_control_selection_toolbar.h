// The row under the commit message while files are selected: their count, then the icons that
// act on the selection's subsets (stage the stageable ones, ask to unstage the staged ones, ask
// to discard the changed ones), each shown only while its subset is not empty and disabled while
// a git action runs, and the icon that clears the selection. Main thread.
#pragma once

#include <QWidget>

class QLabel;
class IconButton;
class SourceControlPanelModel;

class SourceControlSelectionToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit SourceControlSelectionToolbar(SourceControlPanelModel* model, QWidget* parent = nullptr);

  QLabel* countLabel() const { return count_; }
  IconButton* stageButton() const { return stage_; }
  IconButton* unstageButton() const { return unstage_; }
  IconButton* discardButton() const { return discard_; }
  IconButton* clearButton() const { return clear_; }

 private:
  void refresh();

  SourceControlPanelModel* model_;
  QLabel* count_;
  IconButton* stage_;
  IconButton* unstage_;
  IconButton* discard_;
  IconButton* clear_;
};
