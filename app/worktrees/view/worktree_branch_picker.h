// The branch picker of the new worktree sheet: a pop-up frame under its button with a search field
// over a lazily built list of the candidate branches, the empty-list text and a legend. Choosing a
// row hands its name to `onChoose`; the sheet closes the picker.
#pragma once

#include <QFrame>
#include <functional>
#include <optional>

#include "worktrees/git_values.h"

class QLabel;
class QLineEdit;
class QListView;
class WorktreeBranchFilterModel;

class WorktreeBranchPicker : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 340;
  static constexpr int kListHeight = 220;

  explicit WorktreeBranchPicker(QWidget* parent = nullptr);

  std::function<void(const QString& name)> onChoose;

  // Fills the list, clears the search and shows the frame below `anchor`, the search focused.
  void popUp(QWidget* anchor, const QList<GitBranch>& candidates, const std::optional<QString>& chosen);

  QLineEdit* searchField() const { return search_; }
  QListView* list() const { return list_; }
  QLabel* emptyText() const { return empty_; }
  WorktreeBranchFilterModel* model() const { return model_; }

 private:
  void showMatches();

  QLineEdit* search_ = nullptr;
  QListView* list_ = nullptr;
  QLabel* empty_ = nullptr;
  WorktreeBranchFilterModel* model_ = nullptr;
};
